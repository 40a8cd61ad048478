// RenderSettings: scene-wide presentation values that game code sets and a renderer reads:
// fog colour and the sky material.
#pragma once

#include "platform/Material.h"

namespace engine {

struct RenderSettings {
  bool fog = true;
  Color fogColor = colors::White;
  Material skybox{"Sky", Color{0.55f, 0.75f, 0.95f, 1.0f}};
  Color ambientLight{0.4f, 0.4f, 0.4f, 1.0f};
};

}  // namespace engine
