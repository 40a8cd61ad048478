// Tweens: the functions that start tweens on a Transform, e.g.
//   Tweens::MoveY(box->GetTransform(), y + 25, 0.5f);
//   Tweens::Move(t, pos, 1.5f).SetEase(Ease::Linear).OnComplete([] { ... });
// Each captures the start value now, runs in the target's world (see TweenSystem.h for the timing) and
// eases OutQuad unless told otherwise. A duration that is negative or not finite throws.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "platform/TweenSystem.h"

namespace engine::Tweens {

// World position; LocalMove: position in the parent's space.
TweenHandle Move(Transform& target, glm::vec3 to, float duration);
TweenHandle LocalMove(Transform& target, glm::vec3 to, float duration);
// World y only; x and z keep whatever else sets them while it runs.
TweenHandle MoveY(Transform& target, float y, float duration);

// To Euler angles in degrees (world or local), slerping between the two rotations.
TweenHandle Rotate(Transform& target, glm::vec3 eulerDegrees, float duration);
TweenHandle LocalRotate(Transform& target, glm::vec3 eulerDegrees, float duration);
// To a world rotation given as it is; Rotate(t, e, d) is Rotate(t, math::Euler(e), d).
TweenHandle Rotate(Transform& target, glm::quat rotation, float duration);

// Local scale: all axes, all axes to one value, or one axis alone.
TweenHandle Scale(Transform& target, glm::vec3 to, float duration);
TweenHandle Scale(Transform& target, float to, float duration);
TweenHandle ScaleX(Transform& target, float to, float duration);
TweenHandle ScaleY(Transform& target, float to, float duration);
TweenHandle ScaleZ(Transform& target, float to, float duration);

// To `to` (world or local position) in numJumps hops of jumpPower above the straight line. x and z
// follow the ease; y is the eased line plus the hops, which split the time evenly whatever the
// ease. numJumps below 1 counts as 1.
TweenHandle Jump(Transform& target, glm::vec3 to, float jumpPower, int numJumps, float duration);
TweenHandle LocalJump(Transform& target, glm::vec3 to, float jumpPower, int numJumps, float duration);

// Hands the eased value from `from` to `to` to `setter` every frame (fill bars, fades). It belongs
// to `owner` (its tweens are the owner object's): a destroyed owner ends it quietly, a throwing
// setter ends it with the failure counted. Throws std::invalid_argument for an empty setter.
TweenHandle Value(Component& owner, float from, float to, float duration, std::function<void(float)> setter);

// Ends every tween of `target` (Value tweens of its components included); see TweenHandle::Kill.
// Returns how many were ended.
int Kill(Transform& target, bool complete = false);

}  // namespace engine::Tweens
