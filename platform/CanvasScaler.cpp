// CanvasScaler: the scale factor of a canvas on a given screen.
#include "platform/CanvasScaler.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1.0f;
  const float s = std::min(screenWidth / referenceResolution.x, screenHeight / referenceResolution.y);
  return s > 0 ? s : 1.0f;
}

void CanvasScaler::Dump(nlohmann::json& out) const {
  out["referenceResolution"] = nlohmann::json::array({referenceResolution.x, referenceResolution.y});
}

}  // namespace engine
