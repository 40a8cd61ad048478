// CanvasScaler: makes a screen-space canvas resolution independent. The overlay is designed for
// one reference screen (a 1080x1920 phone); on any other screen the whole canvas is scaled by the
// largest factor at which the reference still fits (width or height, whichever is shorter), so a
// layout that fits the reference fits every screen, and anchors keep each element at its edge
// while the canvas grows along the longer side. Without a scaler a canvas maps 1:1 to pixels.
// UiSystem applies it (as the canvas object's scale) whenever it lays the canvas out.
#pragma once

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace engine {

class CanvasScaler final : public Component {
 public:
  CanvasScaler() = default;
  CanvasScaler(const CanvasScaler&) = default;

  glm::vec2 referenceResolution{1080.0f, 1920.0f};

  // Canvas units to screen pixels on a screen of this size (1 for a degenerate reference).
  float ScaleFor(float screenWidth, float screenHeight) const;

  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
