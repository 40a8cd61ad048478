// Text: a text label on an overlay (or world-space) canvas. Data for the renderer; the label is
// drawn inside the object's RectTransform rect with the given alignment, at fontSize (scaled with
// its canvas) or smaller: a text that does not fit its rect shrinks until it does, so it never
// spills into a neighbour. It breaks lines only at '\n', unless `wrap` lets long text wrap words.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Material.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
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
  bool wrap = false;

  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
