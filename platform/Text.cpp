// Text: alignment names and the dump.
#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace engine {

// Gives alignment values fixed names and writes a label's state into the dump. A value outside the
// enum yields "Unknown", so the result is never null.
const char* ToString(TextAlignment a) {
  switch (a) {
    case TextAlignment::UpperLeft: return "UpperLeft";
    case TextAlignment::UpperCenter: return "UpperCenter";
    case TextAlignment::UpperRight: return "UpperRight";
    case TextAlignment::MiddleLeft: return "MiddleLeft";
    case TextAlignment::MiddleCenter: return "MiddleCenter";
    case TextAlignment::MiddleRight: return "MiddleRight";
    case TextAlignment::LowerLeft: return "LowerLeft";
    case TextAlignment::LowerCenter: return "LowerCenter";
    case TextAlignment::LowerRight: return "LowerRight";
  }
  return "Unknown";
}

void Text::Dump(nlohmann::json& out) const {
  // Only text and colour are reported; a change of fontSize, alignment or wrap does not show in a
  // dump.
  out["text"] = text;
  out["color"] = nlohmann::json::array({color.x, color.y, color.z, color.w});
}

}  // namespace engine
