// Light: type names and the dump.
#include "platform/Light.h"

#include <nlohmann/json.hpp>

#include "platform/RenderLists.h"

namespace engine {

// Names light types, passes enable and disable on to RenderLists, and dumps a light's fields to
// JSON with its type as text.
const char* ToString(LightType t) {
  switch (t) {
    case LightType::Directional: return "Directional";
    case LightType::Point: return "Point";
    case LightType::Spot: return "Spot";
  }
  // A value outside the three enumerators lands here, so Dump still gets a string.
  return "Unknown";
}

void Light::OnEnable() { RenderLists::Enabled(*this); }
void Light::OnDisable() { RenderLists::Disabled(*this); }

void Light::Dump(nlohmann::json& out) const {
  out["type"] = ToString(type);
  out["intensity"] = intensity;
  out["color"] = nlohmann::json::array({color.x, color.y, color.z, color.w});
  out["range"] = range;
  out["enabled"] = IsEnabled();
}

}  // namespace engine
