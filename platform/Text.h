// Text: a text label on an overlay (or world-space) canvas. Data for the renderer; the label is
// drawn inside the object's RectTransform rect with the given alignment.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Material.h"

namespace engine {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

const char* ToString(TextAlignment a);

class Text final : public Component {
 public:
  Text() = default;
  Text(const Text&) = default;

  std::string text;
  float fontSize = 36;
  Color color = colors::White;
  TextAlignment alignment = TextAlignment::MiddleCenter;

  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
