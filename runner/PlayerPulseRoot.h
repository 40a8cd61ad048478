// PlayerPulseRoot: the runner player's parent, which the pickup pulse scales. It moves onto the player
// every frame (the player to its origin), so scaling grows the player in place instead of pushing it
// along the track. Add it after the player's SwerveInput: it must run after the move, before tweens.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class PlayerPulseRoot : public engine::Component {
 public:
  // A child of this object; set in the scene.
  engine::Ref<engine::Transform> player;

  void Update() override;
  void Dump(nlohmann::json& out) const override;
};
