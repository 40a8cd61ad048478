// Collider: base of the trigger volumes (BoxCollider, SphereCollider) that TriggerSystem tests once
// per physics step. Not a physics body: colliders never push each other, they only report overlaps.
// Depends on Shapes (the world-space volumes and their overlap tests).
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Shapes.h"

namespace engine {

// A collider's volume in world space: a box or a sphere, tagged so pairs can be tested without
// virtual calls once the shapes of a step are known.
struct ColliderShape {
  enum class Kind : std::uint8_t { Box, Sphere };
  Kind kind = Kind::Box;
  Obb box;        // meaningful when kind == Box
  Sphere sphere;  // meaningful when kind == Sphere
};

// Exact overlap (box/box separating axes, box/sphere, sphere/sphere); touching counts.
bool Overlaps(const ColliderShape& a, const ColliderShape& b);
Aabb Bounds(const ColliderShape& shape);

class Collider : public Component {
 public:
  // Only pairs with at least one trigger are reported; two plain colliders ignore each other.
  bool isTrigger = false;
  // Offset of the volume from the object's origin, in the object's local space (scaled with it).
  glm::vec3 center{0.0f};

  // Registers with the world's TriggerSystem. A subclass that overrides Awake must call this one,
  // or its collider never reports.
  void Awake() override;

  // The volume in world space, from the current transform. Whether the collider is enabled plays
  // no part here; that is the TriggerSystem's business.
  virtual ColliderShape WorldShape() const = 0;
  Aabb WorldBounds() const;

  // isTrigger and center; subclasses add their size.
  void Dump(nlohmann::json& out) const override;

 protected:
  Collider() = default;
  Collider(const Collider&) = default;
};

}  // namespace engine
