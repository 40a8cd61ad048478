// OverlayLook: the colours the renderer derives for overlay pieces (a button's raised face, its
// dimmed look when it cannot be pressed, the rim of light text) and the contrast arithmetic to
// check them with. Pure functions, no GL: the renderer draws with them and the layout tests read
// them, so a test judges exactly the colours that reach the screen. Colours are sRGB, 0..1; the
// renderer blends in sRGB, and so does Over().
#pragma once

#include "platform/Material.h"

namespace engine::look {

inline Color Lighten(Color c, float amount) {
  return {c.x + (1 - c.x) * amount, c.y + (1 - c.y) * amount, c.z + (1 - c.z) * amount, c.w};
}
inline Color Scaled(Color c, float k) { return {c.x * k, c.y * k, c.z * k, c.w}; }
// A quick brightness of an sRGB colour (the renderer's choice of rims and dimming).
inline float Brightness(const Color& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// A button that cannot be pressed: greyer and a little darker, still opaque, so the dark labels a
// light card carries stay readable on it.
inline Color Dimmed(Color c) {
  const float grey = Brightness(c);
  return {(c.x * 0.4f + grey * 0.6f) * 0.78f, (c.y * 0.4f + grey * 0.6f) * 0.78f, (c.z * 0.4f + grey * 0.6f) * 0.78f,
          c.w};
}
// A raised button's face runs from `top` down to `bottom`; a soft gloss of white at `glossAlpha`
// lies over its upper part; the base under the face is `base`.
struct ButtonFace {
  Color top, bottom, base;
  float glossAlpha;
};
inline ButtonFace FaceOf(Color c, bool pressable) {
  if (!pressable) c = Dimmed(c);
  return {Lighten(c, 0.14f), Scaled(c, 0.86f), Scaled(c, 0.55f), 0.13f * c.w};
}

// Light text gets a thin dark rim over the 3D scene; dark text needs none.
inline bool HasRim(const Color& text) { return Brightness(text) > 0.35f; }
inline Color RimOf(const Color& text) { return {text.x * 0.18f, text.y * 0.18f, text.z * 0.18f, text.w}; }

// `top` (with its alpha) over an opaque `below`.
inline Color Over(const Color& top, const Color& below) {
  const float a = top.w;
  return {top.x * a + below.x * (1 - a), top.y * a + below.y * (1 - a), top.z * a + below.z * (1 - a), 1};
}

// Relative luminance and contrast ratio of two opaque sRGB colours, as the web's accessibility
// guidelines define them: 1 (the same) to 21 (black on white); 4.5 is the floor for body text.
float RelativeLuminance(const Color& c);
float ContrastRatio(const Color& a, const Color& b);

}  // namespace engine::look
