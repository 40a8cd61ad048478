// Tweens: captures each kind's start and end values into a Tween and hands it to the target
// world's TweenSystem. Nothing here runs per frame.
#include "platform/Tweens.h"

#include "platform/MathUtil.h"

namespace engine::Tweens {

namespace {

// Builds a one-off Tween from the target's present transform and gives it to the TweenSystem of
// the target's own world, whose handle goes back to the caller. Make sets what every kind shares,
// and each starter then fills the fields its kind needs: from and to for positions and scales,
// fromRotation and toRotation for turns. The start must be read in the same space as the kind,
// world or local. Durations pass through unchecked, since TweenSystem::Add is what rejects bad
// ones.
Tween Make(TweenKind kind, Transform& target, float duration) {
  Tween t;
  t.kind = kind;
  t.target = Ref<Transform>(target);
  t.duration = duration;
  return t;
}

TweenHandle Start(Transform& target, const Tween& tween) {
  return target.GetWorld().GetSystem<TweenSystem>().Add(tween);
}

// Copies the whole current scale into both ends, then changes one component of the end. With scale
// (1, 2, 3), axis 1 and to 5, the tween runs from (1, 2, 3) to (1, 5, 3).
TweenHandle ScaleAxis(TweenKind kind, int axis, Transform& target, float to, float duration) {
  Tween t = Make(kind, target, duration);
  t.from = target.GetLocalScale();
  t.to = t.from;
  t.to[axis] = to;
  return Start(target, t);
}

// The caller supplies the start because Jump needs the world position and LocalJump the local one.
// numJumps is stored as given, even below 1.
TweenHandle JumpOf(TweenKind kind, Transform& target, glm::vec3 from, glm::vec3 to, float jumpPower, int numJumps,
                   float duration) {
  Tween t = Make(kind, target, duration);
  t.from = from;
  t.to = to;
  t.jumpPower = jumpPower;
  t.numJumps = numJumps;
  return Start(target, t);
}

}  // namespace

TweenHandle Move(Transform& target, glm::vec3 to, float duration) {
  Tween t = Make(TweenKind::Move, target, duration);
  t.from = target.GetPosition();
  t.to = to;
  return Start(target, t);
}

TweenHandle LocalMove(Transform& target, glm::vec3 to, float duration) {
  Tween t = Make(TweenKind::LocalMove, target, duration);
  t.from = target.GetLocalPosition();
  t.to = to;
  return Start(target, t);
}

TweenHandle MoveY(Transform& target, float y, float duration) {
  Tween t = Make(TweenKind::MoveY, target, duration);
  // Only y of the end differs from the start: from (2, 3, 4) with y 10, the end is (2, 10, 4).
  t.from = target.GetPosition();
  t.to = t.from;
  t.to.y = y;
  return Start(target, t);
}

TweenHandle Rotate(Transform& target, glm::vec3 eulerDegrees, float duration) {
  return Rotate(target, math::Euler(eulerDegrees), duration);
}

TweenHandle Rotate(Transform& target, glm::quat rotation, float duration) {
  Tween t = Make(TweenKind::Rotate, target, duration);
  t.fromRotation = target.GetRotation();
  t.toRotation = rotation;
  return Start(target, t);
}

TweenHandle LocalRotate(Transform& target, glm::vec3 eulerDegrees, float duration) {
  Tween t = Make(TweenKind::LocalRotate, target, duration);
  t.fromRotation = target.GetLocalRotation();
  t.toRotation = math::Euler(eulerDegrees);
  return Start(target, t);
}

TweenHandle Scale(Transform& target, glm::vec3 to, float duration) {
  Tween t = Make(TweenKind::Scale, target, duration);
  t.from = target.GetLocalScale();
  t.to = to;
  return Start(target, t);
}

// The explicit glm::vec3 selects the overload above; passing the float on would make this function
// call itself without end.
TweenHandle Scale(Transform& target, float to, float duration) { return Scale(target, glm::vec3(to), duration); }

TweenHandle ScaleX(Transform& target, float to, float duration) {
  return ScaleAxis(TweenKind::ScaleX, 0, target, to, duration);
}

TweenHandle ScaleY(Transform& target, float to, float duration) {
  return ScaleAxis(TweenKind::ScaleY, 1, target, to, duration);
}

TweenHandle ScaleZ(Transform& target, float to, float duration) {
  return ScaleAxis(TweenKind::ScaleZ, 2, target, to, duration);
}

TweenHandle Jump(Transform& target, glm::vec3 to, float jumpPower, int numJumps, float duration) {
  return JumpOf(TweenKind::Jump, target, target.GetPosition(), to, jumpPower, numJumps, duration);
}

TweenHandle LocalJump(Transform& target, glm::vec3 to, float jumpPower, int numJumps, float duration) {
  return JumpOf(TweenKind::LocalJump, target, target.GetLocalPosition(), to, jumpPower, numJumps, duration);
}

// Calls Add directly because Start passes no setter, which Add refuses for a Value tween.
// Targeting the owner's transform lets Kill on that transform end this tween too.
TweenHandle Value(Component& owner, float from, float to, float duration, std::function<void(float)> setter) {
  Transform& target = owner.GetTransform();
  Tween t = Make(TweenKind::Value, target, duration);
  // The scalar range travels in the x components alone.
  t.from.x = from;
  t.to.x = to;
  return target.GetWorld().GetSystem<TweenSystem>().Add(t, Ref<Component>(owner), std::move(setter));
}

int Kill(Transform& target, bool complete) {
  // The lookup may give null, in which case there is nothing to end and the count is 0.
  TweenSystem* system = target.GetWorld().FindSystem<TweenSystem>();
  return system ? system->Kill(target, complete) : 0;
}

}  // namespace engine::Tweens
