// BoxCollider: a box-shaped trigger volume that turns and scales with its object.
// The overlap reporting itself lives in TriggerSystem.
#pragma once

#include <glm/glm.hpp>

#include "platform/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  // Full edge lengths in the object's local space (before its scale).
  glm::vec3 size{1.0f};

  // Centered on the world position of `center`, turned with the object, half extents
  // size / 2 times the absolute lossy scale (a mirrored axis still gives a proper box).
  Obb WorldBox() const;
  ColliderShape WorldShape() const override;
  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
