// Canvas: marks the root of an overlay tree. A screen-space canvas maps 1:1 to screen pixels and
// holds the buttons; a world-space canvas carries floating labels in the 3D world (no clicks).
#pragma once

#include "platform/Component.h"

namespace engine {

class Canvas final : public Component {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = default;

  // Canvases are drawn in increasing order (equal orders: the one created first is drawn first),
  // so the highest order is on top and gets the clicks.
  int sortingOrder = 0;
  bool worldSpace = false;

  // Makes sure the scene has a UiSystem to lay out and click this canvas.
  void Awake() override;
  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
