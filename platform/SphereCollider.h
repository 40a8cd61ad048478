// SphereCollider: a ball-shaped trigger volume that moves and scales with its object.
// The overlap reporting itself lives in TriggerSystem.
#pragma once

#include "platform/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Builtin::Sphere) {}
  SphereCollider(const SphereCollider&) = default;

  // In the object's local space; the world radius uses the largest absolute lossy scale axis,
  // so a squashed object keeps a ball that covers it.
  float radius = 0.5f;

  Sphere WorldSphere() const;
  // Final: the trigger system keeps this shape while the transform, center and radius stay the same.
  ColliderShape WorldShape() const final;
  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
