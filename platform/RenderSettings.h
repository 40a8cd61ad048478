// RenderSettings: scene-wide presentation values that game code sets and a renderer reads:
// fog colour, the sky material, the ambient light, the looks of the scene's sprites and the
// screen motions of its Animators.
#pragma once

#include <vector>

#include "platform/Material.h"
#include "platform/ScreenMotion.h"
#include "platform/SpriteStyle.h"

namespace engine {

struct RenderSettings {
  bool fog = true;
  Color fogColor = colors::White;
  Material skybox{"Sky", Color{0.55f, 0.75f, 0.95f, 1.0f}};
  Color ambientLight{0.4f, 0.4f, 0.4f, 1.0f};
  // Set by the scene builder; not part of a state dump.
  SpriteStyles sprites;
  std::vector<ScreenMotion> motions;
};

}  // namespace engine
