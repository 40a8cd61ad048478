// PlatformThrowObstacle: a trigger on the runner track that throws a chained platform hitting it,
// together with every platform ahead of it (PlatformManager::ThrowPlatforms). The player and
// loose or flying platforms pass through. Needs a trigger collider on the same object.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class PlatformThrowObstacle : public engine::Component {
 public:
  // Chained platforms that hit it so far.
  int hits = 0;

  void OnTriggerEnter(engine::Collider& other) override;
  void Dump(nlohmann::json& out) const override;
};
