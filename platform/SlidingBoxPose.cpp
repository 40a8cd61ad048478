// SlidingBoxPose: the kept pose of a box collider and the one sum that gives its center after a slide.
#include "platform/SlidingBoxPose.h"

namespace engine {

Obb SlidingBoxPose::Remember(const BoxCollider& box) {
  const Obb world = box.WorldBox();
  valid = false;
  const Transform& t = box.GetTransform();
  const Transform* up = t.GetParent();
  if (up && up->GetParent()) return world;  // deeper chains always take the full way
  // TransformPoint's steps, child first: p = position + rotation * (scale * p) at each level.
  glm::vec3 p = box.center;
  if (up) {
    ownPosition = t.GetLocalPosition();
    ownRotation = t.GetLocalRotation();
    ownScale = t.GetLocalScale();
    p = ownPosition + ownRotation * (ownScale * p);
  }
  const Transform& root = up ? *up : t;
  own = &t;
  parent = up;
  colliderCenter = box.center;
  colliderSize = box.size;
  halfExtents = world.halfExtents;
  local = p;
  rootRotation = root.GetLocalRotation();
  rootScale = root.GetLocalScale();
  offset = rootRotation * (rootScale * p);
  // Only ever used when it gives the box's own center.
  valid = SameBits(root.GetLocalPosition() + offset, world.center);
  return world;
}

std::optional<Obb> SlidingBoxPose::BoxAfterTurn(const BoxCollider& box) {
  const Transform& t = box.GetTransform();
  if (!valid || &t != own || t.GetParent() != parent || !SameBits(box.center, colliderCenter) ||
      !SameBits(box.size, colliderSize))
    return std::nullopt;
  const Transform& root = parent ? *parent : t;
  if (parent && (root.GetParent() || !SameBits(t.GetLocalPosition(), ownPosition) ||
                 !SameBits(t.GetLocalRotation(), ownRotation) || !SameBits(t.GetLocalScale(), ownScale)))
    return std::nullopt;
  if (!SameBits(root.GetLocalScale(), rootScale)) return std::nullopt;
  rootRotation = root.GetLocalRotation();
  offset = rootRotation * (rootScale * local);
  return Obb{root.GetLocalPosition() + offset, halfExtents, parent ? t.GetRotation() : rootRotation};
}

}  // namespace engine
