// Tween: what one tween is to do (its kind, target, curve, timing and end values). The TweenSystem
// (TweenSystem.h) runs tweens and keeps their handles; start tweens with the functions in Tweens.h;
// the curves themselves live in Easing.h.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Easing.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace engine {

enum class TweenKind : std::uint8_t {
  Move,         // world position
  LocalMove,    // local position
  MoveY,        // world y only; x and z are left to whatever else moves the object
  Rotate,       // world rotation, slerped
  LocalRotate,  // local rotation, slerped
  Scale,        // local scale, all axes
  ScaleX,       // one axis of the local scale
  ScaleY,
  ScaleZ,
  Jump,       // world position with hops on y
  LocalJump,  // local position with hops on y
  Value,      // a float handed to a setter
};

// "Move", "ScaleZ", … as shown in dumps.
const char* TweenKindName(TweenKind kind);

// What a tween is to do, as Tweens.h captures it and TweenSystem::Add takes it. Start values are
// captured when the tween is made, not when its delay ends. The system keeps compact records of
// running tweens (TweenMotion.h); this struct is only the description.
struct Tween {
  Ref<Transform> target;  // for Value: the owner's Transform
  TweenKind kind = TweenKind::Move;
  Ease ease = kDefaultEase;
  float duration = 0;
  float delay = 0;    // seconds to wait before the motion starts
  float elapsed = 0;  // seconds of motion already done, delay not included
  int numJumps = 1;
  float jumpPower = 0;
  glm::vec3 from{0.0f};  // positions and scales; Value uses x
  glm::vec3 to{0.0f};
  glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
