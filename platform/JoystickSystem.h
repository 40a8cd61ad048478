// JoystickSystem: hands the frame's pointer to every on-screen Joystick in the Input phase, after
// the overlay layout and before any Update. It does not consume the pointer: game code and
// buttons still see every press. One per world, made by the first Joystick that wakes.
#pragma once

#include <vector>

#include "platform/Joystick.h"
#include "platform/Ref.h"
#include "platform/World.h"

namespace engine {

class JoystickSystem : public System {
 public:
  static constexpr Phase kPhases[] = {Phase::Input};

  // Called from Joystick::Awake. A joystick registered twice is kept once.
  void Register(Joystick& joystick);
  // Each frame: every live joystick that is enabled and active (in the order they woke) reads the
  // pointer. A joystick that fails (no RectTransform) is counted as a failure and skipped.
  void Run(World& world, Phase phase) override;

  // Registered joysticks that still exist.
  int JoystickCount() const;

 private:
  std::vector<Ref<Joystick>> joysticks;
};

}  // namespace engine
