// MeshRenderer: the built-in mesh names and the dump.
#include "platform/MeshRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/RenderLists.h"

namespace engine {

// Matches mesh names exactly, case included, and passes enabling and disabling on to RenderLists,
// which keeps the list of renderers to draw.
bool MeshRenderer::IsBuiltInMesh(std::string_view name) {
  for (std::string_view m : {"Cube", "Cylinder", "Sphere", "Capsule", "Plane"})
    if (m == name) return true;
  return false;
}

void MeshRenderer::OnEnable() { RenderLists::Enabled(*this); }
void MeshRenderer::OnDisable() { RenderLists::Disabled(*this); }

void MeshRenderer::Dump(nlohmann::json& out) const {
  const Color& c = material.color;
  out["mesh"] = mesh;
  // The colour is written as a four-element array in x, y, z, w order.
  out["material"] = {{"name", material.name}, {"color", nlohmann::json::array({c.x, c.y, c.z, c.w})}};
  out["visible"] = IsEnabled();
}

}  // namespace engine
