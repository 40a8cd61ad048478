// SpriteRenderer: the dump.
#include "platform/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/RenderLists.h"

namespace engine {

// Enabling and disabling each notify the lists, so a change to one needs its counterpart in the
// other.
void SpriteRenderer::OnEnable() { RenderLists::Enabled(*this); }
void SpriteRenderer::OnDisable() { RenderLists::Disabled(*this); }

void SpriteRenderer::Dump(nlohmann::json& out) const {
  // The name goes out as stored, even when empty.
  out["sprite"] = sprite;
  out["color"] = nlohmann::json::array({color.x, color.y, color.z, color.w});
  out["visible"] = IsEnabled();
}

}  // namespace engine
