// RunnerCameraFollow: keeps the runner scene's camera behind the player at a fixed offset,
// following its lateral moves only in part so swerves read on screen. Scene glue, no game rules.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class RunnerCameraFollow : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  // From the target to the camera, world axes.
  glm::vec3 offset{0.0f, 6.0f, -8.0f};
  // Share of the target's x the camera follows (0: stays on the track's centre line).
  float lateralFollow = 0.5f;

  void LateUpdate() override;
  void Dump(nlohmann::json& out) const override;
};
