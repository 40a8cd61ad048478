// BoxCollider: world box from the transform, dump.
#include "platform/BoxCollider.h"

#include <nlohmann/json.hpp>

#include "platform/Transform.h"

namespace engine {

// Only the absolute scale reaches the half extents: size 2 on an axis scaled by -3 gives 3, not
// -3. Rotation stays separate, so the box turns without growing.
Obb BoxCollider::WorldBox() const {
  const Transform& t = GetTransform();
  return Obb{t.TransformPoint(center), glm::abs(size * 0.5f * t.GetLossyScale()), t.GetRotation()};
}

ColliderShape BoxCollider::WorldShape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.box = WorldBox();
  return s;
}

void BoxCollider::Dump(nlohmann::json& out) const {
  Collider::Dump(out);
  out["size"] = {size.x, size.y, size.z};
}

}  // namespace engine
