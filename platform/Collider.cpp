// Collider: registration with the trigger system, shape dispatch, dump.
#include "platform/Collider.h"

#include <nlohmann/json.hpp>

#include "platform/TriggerSystem.h"
#include "platform/World.h"

namespace engine {

bool Overlaps(const ColliderShape& a, const ColliderShape& b) {
  using Kind = ColliderShape::Kind;
  if (a.kind == Kind::Box) return b.kind == Kind::Box ? Overlaps(a.box, b.box) : Overlaps(a.box, b.sphere);
  return b.kind == Kind::Box ? Overlaps(a.sphere, b.box) : Overlaps(a.sphere, b.sphere);
}

Aabb Bounds(const ColliderShape& shape) {
  return shape.kind == ColliderShape::Kind::Box ? Bounds(shape.box) : Bounds(shape.sphere);
}

void Collider::Awake() { GetWorld().GetSystem<TriggerSystem>().Register(*this); }

Aabb Collider::WorldBounds() const { return Bounds(WorldShape()); }

void Collider::Dump(nlohmann::json& out) const {
  out["isTrigger"] = isTrigger;
  out["center"] = {center.x, center.y, center.z};
}

}  // namespace engine
