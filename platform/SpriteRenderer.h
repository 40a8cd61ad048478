// SpriteRenderer: a flat sprite in the 3D world, tinted by colour. Data for the renderer only;
// the enabled flag is its visibility.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Material.h"

namespace engine {

class SpriteRenderer final : public Component {
 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer&) = default;

  std::string sprite;
  Color color = colors::White;

  // Listed in the world's RenderLists while enabled and active.
  void OnEnable() override;
  void OnDisable() override;

  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
