// MoneyThrower: every 3 s it throws ten money pickups onto the ground in front of it (toward world
// -z) for the walker to collect. It never clears them away; the walker's touch does (IdleCharacter).
// The pickup template must carry a trigger volume tagged "Money".
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class MoneyThrower : public engine::Component {
 public:
  static constexpr double kThrowGap = 3.0;
  static constexpr int kPickupsPerThrow = 10;
  // Where pickups land, from the thrower: across x within this much either way, along -z between
  // the near and far distance, on the ground at kLandingHeight.
  static constexpr float kSpreadX = 5.0f;
  static constexpr float kNearZ = 9.0f;
  static constexpr float kFarZ = 12.0f;
  static constexpr float kLandingHeight = 0.47f;
  static constexpr float kJumpPower = 10.0f;
  static constexpr float kFlightSeconds = 1.0f;

  // The pickup template.
  engine::Ref<engine::GameObject> money;
  // Game time of the last throw.
  float lastThrowTime = 0;

  void Update() override;
  void Dump(nlohmann::json& out) const override;

 private:
  void ThrowOne(glm::vec3 from);

  // Throws so far, for dumps.
  int throwCount = 0;
};
