// SwerveInput: the frame step reads the drag, moves, turns, clamps and then updates the vertical
// speed, so the fall speed a frame moves with is the one the previous frame left behind.
#include "runner/SwerveInput.h"

#include <nlohmann/json.hpp>

#include "platform/MathUtil.h"
#include "shell/UIManager.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialTypes.h"

namespace {
// The swerve hint shows at once, for four seconds.
constexpr float kHintSeconds = 4.0f;
constexpr float kHintDelay = 0.0f;

// Lower bound first, then upper: a negative boundary gives its own (inverted) range instead of
// std::clamp's undefined behaviour.
float ClampRange(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}
}  // namespace

void SwerveInput::Awake() {
  characterController = GetGameObject().GetComponentChecked<engine::CharacterController>();
  UIManager::OnStart.Subscribe(*this, &SwerveInput::GameStarted);
}

void SwerveInput::Start() {
  TutorialManager::Instance()->OpenTutorial(TutorialTypes::Swerve, kHintSeconds, kHintDelay);
}

void SwerveInput::OnDestroy() { UIManager::WithdrawAll(*this); }

void SwerveInput::GameStarted() {
  // The steering usually waits disabled for the start, so the lookup must see disabled ones too;
  // only those on objects that are switched on count.
  for (SwerveInput* swerve : GetWorld().FindObjectsOfType<SwerveInput>(true)) {
    if (!swerve->GetGameObject().IsActiveInHierarchy()) continue;
    swerve->SetEnabled(true);
    return;
  }
}

void SwerveInput::Update() {
  ReadSwerve();
  const float swerve = swerveAmount.x;
  Move(swerve);
  if (isRotate) Turn(swerve);
  if (isClampX) Clamp();
  if (applyGravity) ApplyGravity();
}

void SwerveInput::ReadSwerve() {
  const engine::Input& input = GetWorld().input;
  const float fingerX = input.PointerPosition().x;
  if (input.PointerDown()) {
    // The touch-down frame keeps the previous swerve, which a release has set to 0.
    lastFrameFingerPositionX = fingerX;
  } else if (input.PointerHeld()) {
    moveInX = fingerX - lastFrameFingerPositionX;
    lastFrameFingerPositionX = fingerX;
  } else if (input.PointerUp()) {
    moveInX = 0;
  }
  swerveAmount.x = moveInX;
}

void SwerveInput::Move(float swerve) {
  const engine::World& world = GetWorld();
  // The sideways part uses the physics step, not the frame time: a frame moves the character in
  // proportion to the pixels the finger travelled in it, whatever the frame rate.
  const float sideways = swerve * speedInXAxis * world.time.fixedDeltaTime;
  if (isPathFollower) {
    // The parent carries the character along its path; the swerve works on the local y.
    engine::Transform& t = GetTransform();
    const glm::vec3 local = t.GetLocalPosition();
    const glm::vec3 target{local.x, local.y + sideways, local.z};
    t.SetLocalPosition(engine::math::SmoothDamp(local, target, velocity, kPathSmoothTime, engine::math::kInfinity,
                                                world.time.deltaTime));
    return;
  }
  characterController->Move({sideways, verticalSpeed * world.time.deltaTime, speedInZAxis * world.time.deltaTime});
}

void SwerveInput::Turn(float swerve) {
  engine::Transform& t = GetTransform();
  glm::quat target;
  if (swerve == 0.0f) {
    target = engine::math::LookRotation(engine::math::kForward);
  } else {
    // The swerve in pixels doubles as a world x: the character looks at (swerve, y, z + 1).
    target = engine::math::LookRotation({swerve - t.GetPosition().x, 0.0f, 1.0f});
  }
  t.SetRotation(engine::math::Slerp(t.GetRotation(), target, GetWorld().time.deltaTime * kTurnRate));
}

void SwerveInput::Clamp() {
  engine::Transform& t = GetTransform();
  if (isPathFollower) {
    glm::vec3 local = t.GetLocalPosition();
    local.y = ClampRange(local.y, -clampingBoundaryInX, clampingBoundaryInX);
    t.SetLocalPosition(local);
  } else {
    glm::vec3 position = t.GetPosition();
    position.x = ClampRange(position.x, -clampingBoundaryInX, clampingBoundaryInX);
    t.SetPosition(position);
  }
}

void SwerveInput::ApplyGravity() {
  if (characterController->IsGrounded())
    verticalSpeed = speedInYAxis;
  else
    verticalSpeed -= gravity * GetWorld().time.fixedDeltaTime;
}

void SwerveInput::Dump(nlohmann::json& out) const {
  const glm::vec3 p = GetTransform().GetPosition();
  out["moveInX"] = moveInX;
  out["lastFrameFingerPositionX"] = lastFrameFingerPositionX;
  out["verticalSpeed"] = verticalSpeed;
  out["enabled"] = IsEnabled();
  out["position"] = nlohmann::json::array({p.x, p.y, p.z});
}
