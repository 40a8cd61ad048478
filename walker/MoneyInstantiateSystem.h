// MoneyInstantiateSystem: the money burst. At start-up it streams eight short-lived copies of its
// child "PathMoney" out of its child "PathInstantiatePoint". The walker clones a whole object
// carrying it whenever a zone takes its money (IdleCharacter::InstantiateMoney).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class MoneyInstantiateSystem : public engine::Component {
 public:
  static constexpr int kCopies = 8;
  static constexpr float kCopyGap = 0.05f;
  static constexpr float kCopyLifetime = 0.65f;

  // The child "PathMoney": the bill that is copied (it brings its own motion).
  engine::Ref<engine::GameObject> pathMoney;
  // The child "PathInstantiatePoint": where, and turned how, each copy starts.
  engine::Ref<engine::GameObject> moneySpawnPoint;

  void Start() override;
  void Dump(nlohmann::json& out) const override;

 private:
  engine::Routine SpawnMoney();

  // Copies made so far, for dumps.
  int spawnedCount = 0;
};
