// SkinnedMeshRenderer: the dump.
#include "platform/SkinnedMeshRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/RenderLists.h"

namespace engine {

// OnEnable and OnDisable must stay a pair, since the lists are told of this object only here.
void SkinnedMeshRenderer::OnEnable() { RenderLists::Enabled(*this); }
void SkinnedMeshRenderer::OnDisable() { RenderLists::Disabled(*this); }

void SkinnedMeshRenderer::Dump(nlohmann::json& out) const {
  const Color& c = material.color;
  out["mesh"] = mesh;
  // Color components keep the order x, y, z, w in a four-number array.
  out["material"] = {{"name", material.name}, {"color", nlohmann::json::array({c.x, c.y, c.z, c.w})}};
  out["visible"] = IsEnabled();
}

}  // namespace engine
