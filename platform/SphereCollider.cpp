// SphereCollider: world sphere from the transform, dump.
#include "platform/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Transform.h"

namespace engine {

Sphere SphereCollider::WorldSphere() const {
  const Transform& t = GetTransform();
  // Absolute values let a mirrored axis count by its size: radius 0.5 under scale (1, -3, 2) gives
  // 0.5 * 3 = 1.5, where the signed maximum would give 1.
  const glm::vec3 s = glm::abs(t.GetLossyScale());
  return Sphere{t.TransformPoint(center), std::fabs(radius) * std::max({s.x, s.y, s.z})};
}

ColliderShape SphereCollider::WorldShape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.sphere = WorldSphere();
  return s;
}

void SphereCollider::Dump(nlohmann::json& out) const {
  // The base class writes first; the radius added after it is the local one, unscaled and with its
  // sign.
  Collider::Dump(out);
  out["radius"] = radius;
}

}  // namespace engine
