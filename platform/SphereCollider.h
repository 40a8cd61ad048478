// SphereCollider: a ball-shaped trigger volume that moves and scales with its object.
// The overlap reporting itself lives in TriggerSystem.
#pragma once

#include "platform/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  // In the object's local space; the world radius uses the largest absolute lossy scale axis,
  // so a squashed object keeps a ball that covers it.
  float radius = 0.5f;

  Sphere WorldSphere() const;
  ColliderShape WorldShape() const override;
  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
