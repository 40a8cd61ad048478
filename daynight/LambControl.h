// LambControl: the lamps (its children, one per path, each with a "Point Light" child), the fog
// colour, the sky material, the day/night backgrounds, shadowUI and the ground fog's sprite.
// GeceGunduz switches between night and day lighting; GManager calls Lambs() after a path step.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/Engine.h"

class GManager;

class LambControl : public engine::Component {
 public:
  static constexpr float kNightLampIntensity = 5.0f;
  static constexpr float kDayLampIntensity = 1.0f;
  static constexpr engine::Color kNightFog{0.4235294f, 0.1843137f, 0.9176471f, 1.0f};
  static constexpr engine::Color kNightGroundFog{0.4614451f, 0.2018868f, 1.0f, 1.0f};

  engine::Ref<GManager> gman;
  // 0: day background, 1: night background.
  engine::List<engine::Ref<engine::GameObject>> _Backgrounds;
  engine::Material _Day;
  engine::Material _Night;
  engine::Ref<engine::GameObject> shadowUI;
  // Carries an engine::SpriteRenderer.
  engine::Ref<engine::GameObject> fogGround;

  void Start() override;

  // Activates the lamps of the paths reached so far; never deactivates one.
  void Lambs();
  // true: night lighting; false: day lighting.
  void LightControl(bool isOpen);

  void Dump(nlohmann::json& out) const override;
};
