// SlidingBoxPose: what a BoxCollider's world box was last worked out from, so that the usual step
// of a moving box (its root moved, nothing turned or scaled) gets the new world center as one sum,
// the root's position plus a kept offset, instead of a fresh WorldBox(). That sum is the very one
// Transform::TransformPoint ends with, so the center has the same bits. A root that turned as well
// (a motor taking a bend) only needs the kept center in the root's space turned again. Measured
// with callgrind on a late courier frame, where every carried box moves with its motor, against
// taking WorldBox() each time the object moved: about 5,200 instructions (7 %) saved, of which
// the turned roots are 470.
//
// Only a box on a root or on a root's child can slide; deeper chains always take WorldBox().
#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/BoxCollider.h"
#include "platform/SameBits.h"
#include "platform/Shapes.h"
#include "platform/Transform.h"

namespace engine {

class SlidingBoxPose {
 public:
  // box.WorldBox(), and the pose it came from.
  Obb Remember(const BoxCollider& box);
  // box's world center now, when only the root's position can have changed since Remember: the same
  // collider, center, parent, root rotation and scale and (for a child) the child's local values.
  // Otherwise nothing, and the caller takes WorldBox().
  // Inline: it runs for every moving box in every step.
  [[gnu::always_inline]] std::optional<glm::vec3> CenterAfterSlide(const BoxCollider& box) const {
    const Transform& t = box.GetTransform();
    if (!valid || &t != own || t.GetParent() != parent || !SameBits(box.center, colliderCenter)) return std::nullopt;
    const Transform& root = parent ? *parent : t;
    if (parent && (root.GetParent() || !SameBits(t.GetLocalPosition(), ownPosition) ||
                   !SameBits(t.GetLocalRotation(), ownRotation) || !SameBits(t.GetLocalScale(), ownScale)))
      return std::nullopt;
    if (!SameBits(root.GetLocalRotation(), rootRotation) || !SameBits(root.GetLocalScale(), rootScale))
      return std::nullopt;
    return root.GetLocalPosition() + offset;
  }
  // box's world box now, when only the root's position and rotation can have changed since
  // Remember (the same conditions, the root's rotation aside, and the same size): WorldBox() would
  // form the same scale and the same center in the root's space, so only the root's turn is taken
  // again. Remembers the new rotation. Otherwise nothing, and the caller takes Remember(box).
  std::optional<Obb> BoxAfterTurn(const BoxCollider& box);
  void Forget() { valid = false; }

 private:
  const Transform* own = nullptr;     // the box's transform
  const Transform* parent = nullptr;  // the root, for a box on a root's child; else null
  glm::vec3 colliderCenter{0.0f};
  glm::quat rootRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 rootScale{1.0f};
  glm::vec3 ownPosition{0.0f};  // the child's local values, when `parent`
  glm::quat ownRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 ownScale{1.0f};
  glm::vec3 local{0.0f};   // the center in the root's space, before the root's turn and scale
  glm::vec3 offset{0.0f};  // rootRotation * (rootScale * local)
  glm::vec3 colliderSize{0.0f};
  glm::vec3 halfExtents{0.0f};  // of the box last worked out
  bool valid = false;
};

}  // namespace engine
