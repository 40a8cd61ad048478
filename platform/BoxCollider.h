// BoxCollider: a box-shaped trigger volume that turns and scales with its object.
// The overlap reporting itself lives in TriggerSystem.
#pragma once

#include <glm/glm.hpp>

#include "platform/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Builtin::Box) {}
  BoxCollider(const BoxCollider&) = default;

  // Full edge lengths in the object's local space (before its scale).
  glm::vec3 size{1.0f};

  // Centered on the world position of `center`, turned with the object, half extents
  // size / 2 times the absolute lossy scale (a mirrored axis still gives a proper box).
  Obb WorldBox() const;
  // Final: the trigger system keeps this shape while the transform, center and size stay the same.
  ColliderShape WorldShape() const final;
  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
