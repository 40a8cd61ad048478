// OverlayLook: what the renderer draws for an overlay image (the pieces of a button's raised face,
// its dimmed look when it cannot be pressed, a plain image's rounded corners and fill), the rim of
// light text, and the contrast arithmetic to check them with. Pure functions, no GL: the renderer
// draws with them and the layout tests read them, so a test judges exactly the shapes and colours
// that reach the screen. Colours are sRGB, 0..1; the renderer blends in sRGB, and so does Over().
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/Material.h"
#include "platform/RectTransform.h"
#include "platform/SpriteStyle.h"

namespace engine {
class World;
class GameObject;
class Image;
}  // namespace engine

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

// The shapes the overlay's fragment shader knows (its `kind`).
enum Kind : int {
  kSolid = 0,
  kRounded = 1,
  kEllipse = 2,
  kGlyph = 3,
  kBlob = 4,
  kFadeUp = 5,
  kVignette = 6,
  kHand = 7,
  kShadeUp = 8,
  kShadeDown = 9
};
Kind KindOf(SpriteShape shape);

// One quad of an overlay image: its rect (pixels, y up), a colour running from `bottom` along the
// rect's lower edge to `top` along its upper one, the shape and corner radius, the x from the
// rect's middle right of which it is cut off (a fill bar), and the width of the darker rim inside
// its edge (0: none).
struct Piece {
  Rect rect;
  Color top, bottom;
  Kind kind = kRounded;
  float radius = 0;
  float clipX = 1e30f;
  float border = 0;
};
// An image as the overlay draws it: `color` is the sprite's colour tinted by the image's, with the
// canvas alpha applied. A button (an enabled Button smaller than half the screen) is raised.
struct ImageLook {
  Rect rect;
  Color color;
  SpriteShape shape = SpriteShape::Rounded;
  float roundness = 0;
  float fill = 1;
  bool button = false, pressable = true, pressed = false;
  glm::vec2 screen{1.0f};
};
// An Image of `object` as the overlay draws it at `rect` under the canvases' `alpha`: its sprite's
// look from the scene, tinted by the image, raised when the object has an enabled Button smaller
// than half the screen (a screen-sized one is a tap area or a dimming layer). Nothing pressed:
// whoever knows the pointer sets `pressed`.
ImageLook LookOfImage(const World& world, const GameObject& object, const Image& image, Rect rect, float alpha);
// The pieces in draw order: a plain image is one; a button is a darker base, its lit face (sunk
// while pressed) and a soft gloss over the face's upper half.
struct Pieces {
  std::array<Piece, 3> piece;
  int count = 0;
};
Pieces PiecesOf(const ImageLook& image);

// How much of `piece` covers the point `p` (0..1) and its colour there, as the fragment shader
// computes them (edges taken sharp, without their anti-aliasing): for the layout tests, which
// judge what lies under a text point by point.
float CoverageAt(const Piece& piece, glm::vec2 p);
Color ColourAt(const Piece& piece, glm::vec2 p);

// Relative luminance and contrast ratio of two opaque sRGB colours, as the web's accessibility
// guidelines define them: 1 (the same) to 21 (black on white); 4.5 is the floor for body text.
float RelativeLuminance(const Color& c);
float ContrastRatio(const Color& a, const Color& b);

}  // namespace engine::look
