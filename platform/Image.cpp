// Image: the dump.
#include "platform/Image.h"

#include <nlohmann/json.hpp>

namespace engine {

// Writes sprite, fill and colour to JSON, the colour as an RGBA array; raycastTarget is left out.
void Image::Dump(nlohmann::json& out) const {
  out["sprite"] = sprite;
  out["fillAmount"] = fillAmount;
  out["color"] = nlohmann::json::array({color.x, color.y, color.z, color.w});
}

}  // namespace engine
