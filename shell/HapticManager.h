// HapticManager: the one way the game asks for vibration. Haptic() is class-wide and stateless and
// plays at once through World::Current().haptics(), unless the player switched vibration off; the
// component only keeps its object across loads.
#pragma once

#include "platform/Engine.h"

// The haptics library's presets under the same values, plus None (plays nothing).
enum class HapticType : int {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  RigidImpact = 7,
  SoftImpact = 8,
  None = 9
};

class HapticManager : public engine::Component {
 public:
  void Awake() override;

  // No throttling, no queue: two calls in one frame play twice. Needs a running World.
  static void Haptic(HapticType hapticType);
};
