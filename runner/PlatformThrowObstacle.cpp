// PlatformThrowObstacle: hands the hit to the platform's own throw.
#include "runner/PlatformThrowObstacle.h"

#include <nlohmann/json.hpp>

#include "runner/ChainedPlatform.h"
#include "runner/PlatformManager.h"

void PlatformThrowObstacle::OnTriggerEnter(engine::Collider& other) {
  PlatformManager* platform = ChainedPlatform::Of(other);
  if (!platform) return;
  ++hits;
  platform->ThrowPlatforms();
}

void PlatformThrowObstacle::Dump(nlohmann::json& out) const { out["hits"] = hits; }
