// MainPlatformManager: the runner's chain of collected platforms, on the player. Element 0 is the
// player itself, element k the k-th platform ahead of it. PlatformManager does the joining.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class MainPlatformManager : public engine::Component {
 public:
  engine::List<engine::Ref<engine::Transform>> platformList;

  // Puts the player at position 0; the scene leaves the list empty for that.
  void Awake() override;

  void Dump(nlohmann::json& out) const override;
};
