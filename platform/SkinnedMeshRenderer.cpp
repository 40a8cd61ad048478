// SkinnedMeshRenderer: the dump.
#include "platform/SkinnedMeshRenderer.h"

#include <nlohmann/json.hpp>

namespace engine {

void SkinnedMeshRenderer::Dump(nlohmann::json& out) const {
  const Color& c = material.color;
  out["mesh"] = mesh;
  out["material"] = {{"name", material.name}, {"color", nlohmann::json::array({c.x, c.y, c.z, c.w})}};
  out["visible"] = IsEnabled();
}

}  // namespace engine
