// Collider: registration with the trigger system, world bounds, dump.
#include "platform/Collider.h"

#include <nlohmann/json.hpp>

#include "platform/TriggerSystem.h"
#include "platform/TriggerVolumes.h"
#include "platform/World.h"

namespace engine {

// Ties a collider's lifetime to the trigger system: waking registers it, and destruction withdraws
// it, unless registry is still null.
Collider::~Collider() {
  if (registry) registry->Forget(*this);
}

void Collider::Awake() { GetWorld().GetSystem<TriggerSystem>().Register(*this); }

// Built from WorldShape() on each call, so it follows the current transform.
Aabb Collider::WorldBounds() const { return Bounds(WorldShape()); }

void Collider::Dump(nlohmann::json& out) const {
  out["isTrigger"] = isTrigger;
  out["center"] = {center.x, center.y, center.z};
}

}  // namespace engine
