// Image: a sprite drawn in the object's RectTransform rect, tinted by colour; fillAmount (0..1)
// shows part of it (progress bars). Data for the renderer; it takes no clicks of its own.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Material.h"

namespace engine {

class Image final : public Component {
 public:
  Image() = default;
  Image(const Image&) = default;

  std::string sprite;
  float fillAmount = 1;
  Color color = colors::White;
  // Kept for the renderer and future hit tests; clicks currently go to buttons only.
  bool raycastTarget = true;

  void Dump(nlohmann::json& out) const override;
};

}  // namespace engine
