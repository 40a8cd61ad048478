// Light: a light source for the renderer. Directional lights shine along the transform's +z;
// point and spot lights reach `range` world units. Data only.
#pragma once

#include "platform/Component.h"
#include "platform/Material.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

const char* ToString(LightType t);

class Light final : public Component {
 public:
  Light() = default;
  Light(const Light&) = default;

  LightType type = LightType::Directional;
  float intensity = 1;
  Color color = colors::White;
  float range = 10;

  // Listed in the world's RenderLists while enabled and active.
  void OnEnable() override;
  void OnDisable() override;

  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
