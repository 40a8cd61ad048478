// SwerveInput: steering of a runner character. It runs forward on its own and each frame's
// horizontal finger drag pushes it sideways; options turn it toward the swerve, keep it inside a
// lateral boundary and let it fall. Needs an engine::CharacterController on the same object.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/CharacterController.h"
#include "platform/Engine.h"

class SwerveInput : public engine::Component {
 public:
  // Smoothing time of the sideways move in path mode, seconds.
  static constexpr float kPathSmoothTime = 0.3f;
  // How fast the character turns toward its target rotation: this times the frame time per frame.
  static constexpr float kTurnRate = 5.0f;

  engine::Ref<engine::CharacterController> characterController;
  float lastFrameFingerPositionX = 0;
  float moveInX = 0;
  glm::vec3 swerveAmount{0.0f};
  bool isRotate = false;
  bool isClampX = false;
  float clampingBoundaryInX = 0;
  float speedInXAxis = 0;
  float speedInYAxis = 0;
  float speedInZAxis = 0;
  bool applyGravity = false;
  float gravity = 9.8f;
  float verticalSpeed = 0;
  bool isPathFollower = false;
  glm::vec3 velocity{0.0f};

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The current swerve in pixels per frame.
  float SwerveAmount() const { return swerveAmount.x; }
  // Start of play: switches on the scene's swerve steering.
  void GameStarted();

  void Dump(nlohmann::json& out) const override;

 private:
  void ReadSwerve();
  void Move(float swerve);
  void Turn(float swerve);
  void Clamp();
  void ApplyGravity();
};
