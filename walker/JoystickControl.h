// JoystickControl: steers the walker ("Player") with the on-screen joystick: moves it on the ground
// plane at a fixed height, turns it toward the stick and switches its walk and idle animation.
// Enabled by the start event; reads the joystick found through its tag. Carrying is IdleCharacter's.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

namespace engine {
class Animator;
class CharacterController;
class Joystick;
}  // namespace engine

class JoystickControl : public engine::Component {
 public:
  // The walker's feet never leave this height, whatever the ground or the walls do.
  static constexpr float kWalkHeight = 3.2f;

  // The on-screen stick: the one on the single object tagged Tags::Joystick.
  engine::Ref<engine::Joystick> joystick;
  engine::Ref<engine::CharacterController> controller;
  // World units per second at full deflection; speed zones add 1 per level bought.
  float movSpeed = 8;
  // Degrees per second.
  float rotSpeed = 720;
  // True while both stick axes read exactly 0 (as of the last frame step); the purchase zones
  // read it to tell a walker standing still.
  bool isRelase = true;
  engine::Ref<engine::Animator> animator;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Start event handler: switches on the scene's (single) JoystickControl.
  void GameStarted();

  void Dump(nlohmann::json& out) const override;
};
