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
inline bool Overlaps(const ColliderShape& a, const ColliderShape& b) {
  using Kind = ColliderShape::Kind;
  if (a.kind == Kind::Box) return b.kind == Kind::Box ? Overlaps(a.box, b.box) : Overlaps(a.box, b.sphere);
  return b.kind == Kind::Box ? Overlaps(a.sphere, b.box) : Overlaps(a.sphere, b.sphere);
}
inline Aabb Bounds(const ColliderShape& shape) {
  return shape.kind == ColliderShape::Kind::Box ? Bounds(shape.box) : Bounds(shape.sphere);
}

class TriggerVolumes;

class Collider : public Component {
 public:
  ~Collider() override;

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
  // The built-in volumes say what they are, so the trigger system can keep their world shape
  // from step to step while the transform, center and size stay the same. Any other subclass has
  // its WorldShape() called every step.
  enum class Builtin : std::uint8_t { None, Box, Sphere };
  Collider() = default;
  explicit Collider(Builtin kind) : builtin(kind) {}
  // A copy is a new collider: it registers when it wakes, like any other.
  Collider(const Collider& other)
      : Component(other), isTrigger(other.isTrigger), center(other.center), builtin(other.builtin) {}

 private:
  friend class TriggerVolumes;
  Builtin builtin = Builtin::None;
  // The trigger system's volumes that keep a plain pointer to this collider (the first it
  // registered with) and its number there; the destructor tells them it is gone.
  TriggerVolumes* registry = nullptr;
  std::uint64_t registryNumber = 0;
};

}  // namespace engine
