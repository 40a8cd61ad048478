// OverlayLook: relative luminance and contrast.
#include "platform/window/OverlayLook.h"

#include <algorithm>
#include <cmath>

namespace engine::look {

namespace {
float Linear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
}  // namespace

float RelativeLuminance(const Color& c) {
  return 0.2126f * Linear(c.x) + 0.7152f * Linear(c.y) + 0.0722f * Linear(c.z);
}

float ContrastRatio(const Color& a, const Color& b) {
  const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace engine::look
