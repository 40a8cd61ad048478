// RunnerCameraFollow: placed after the frame's moves, so the view never lags a frame behind.
#include "runner/RunnerCameraFollow.h"

#include <nlohmann/json.hpp>

void RunnerCameraFollow::LateUpdate() {
  const glm::vec3 p = target->GetPosition();
  GetTransform().SetPosition({p.x * lateralFollow + offset.x, p.y + offset.y, p.z + offset.z});
}

void RunnerCameraFollow::Dump(nlohmann::json& out) const { out["lateralFollow"] = lateralFollow; }
