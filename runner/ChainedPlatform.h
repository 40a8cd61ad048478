// ChainedPlatform: tells the runner's track triggers whether what touched them is a platform in
// the chain (an enabled PlatformManager on an object that is not the player). A helper for the
// scene's obstacles, not a component.
#pragma once

#include "platform/Engine.h"

class PlatformManager;

class ChainedPlatform {
 public:
  ChainedPlatform() = delete;

  // The chained platform's manager, or nullptr for the player, loose or flying platforms and
  // anything that is not a platform.
  static PlatformManager* Of(const engine::Collider& other);
};
