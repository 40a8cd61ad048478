// ScreenFit: the portrait column and the safe insets that fall on it.
#include "platform/ScreenFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScreenFit FitPortrait(int framebufferWidth, int framebufferHeight, Insets insets, float widestAspect) {
  ScreenFit fit;
  const int w = std::max(framebufferWidth, 1), h = std::max(framebufferHeight, 1);
  fit.height = h;
  fit.width = std::clamp(static_cast<int>(std::lround(static_cast<float>(h) * widestAspect)), 1, w);
  fit.x = (w - fit.width) / 2;
  fit.y = 0;
  // An inset reaches into the column only as far as it passes the bar on its side.
  const float bar = static_cast<float>(fit.x), otherBar = static_cast<float>(w - fit.width - fit.x);
  fit.safe.left = std::max(0.0f, insets.left - bar);
  fit.safe.right = std::max(0.0f, insets.right - otherBar);
  fit.safe.top = std::max(0.0f, insets.top);
  fit.safe.bottom = std::max(0.0f, insets.bottom);
  return fit;
}

}  // namespace engine
