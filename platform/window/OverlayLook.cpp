// OverlayLook: an overlay image's pieces, the shader's shapes on the CPU, relative luminance and
// contrast.
#include "platform/window/OverlayLook.h"

#include <algorithm>
#include <cmath>

#include "platform/Button.h"
#include "platform/CanvasGroup.h"
#include "platform/Image.h"
#include "platform/World.h"

namespace engine::look {

namespace {
// Decodes one sRGB channel to linear light: a straight segment near black, a power curve above it.
float Linear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

Piece Make(Rect rect, Color top, Color bottom, Kind kind, float radius, float clipX, float border = 0) {
  // A corner can take at most half the shorter side: a 100 x 40 rect limits the radius to 20,
  // which gives fully round ends.
  radius = std::clamp(radius, 0.0f, 0.5f * std::min(rect.width, rect.height));
  return {rect, top, bottom, kind, radius, clipX, border};
}

// The signed distances of the fragment shader (negative inside), in pixels.
float RoundedBox(glm::vec2 p, glm::vec2 h, float r) {
  // q is measured from the centre of the corner's arc. The length term covers points beyond it,
  // the min term those deeper inside, where the distance is negative.
  const glm::vec2 q = glm::abs(p) - h + glm::vec2(r);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
  const glm::vec2 pa = p - a, ba = b - a;
  // Projects p onto the segment and clamps to its ends, then takes off the radius. The ends must
  // differ, or the division is by zero.
  return glm::length(pa - ba * std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f)) - r;
}
float Hand(glm::vec2 p, glm::vec2 h) {
  // The hand is laid out in units of the shorter half side, so it keeps its proportions in a
  // stretched rect; the final factor k turns the distance back into pixels.
  const float k = std::min(h.x, h.y);
  const glm::vec2 q = p / k;
  const float palm = RoundedBox(q - glm::vec2(0.08f, -0.42f), {0.44f, 0.42f}, 0.2f);
  const float knuckles = Capsule(q, {-0.05f, -0.02f}, {0.42f, -0.02f}, 0.15f);
  const float thumb = Capsule(q, {0.46f, -0.45f}, {0.78f, -0.05f}, 0.13f);
  const float finger = Capsule(q, {-0.2f, -0.1f}, {-0.2f, 0.84f}, 0.15f);
  return std::min(std::min(palm, knuckles), std::min(thumb, finger)) * k;
}
float Distance(const Piece& piece, glm::vec2 local, glm::vec2 h) {
  // Exact for a circle only. With half sizes 40 x 20 the point (20, 0) gives (0.5 - 1) * 20 = -10,
  // though the edge is 20 pixels away along x; the sign is still right.
  if (piece.kind == kEllipse) return (glm::length(local / h) - 1.0f) * std::min(h.x, h.y);
  if (piece.kind == kHand) return Hand(local, h);
  return RoundedBox(local, h, piece.radius);
}
float Smoothstep(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
}  // namespace

Kind KindOf(SpriteShape shape) {
  switch (shape) {
    case SpriteShape::Rounded: return kRounded;
    case SpriteShape::Disc: return kEllipse;
    case SpriteShape::Soft: return kBlob;
    case SpriteShape::FadeUp: return kFadeUp;
    case SpriteShape::Vignette: return kVignette;
    case SpriteShape::Hand: return kHand;
    case SpriteShape::ShadeUp: return kShadeUp;
    case SpriteShape::ShadeDown: return kShadeDown;
  }
  return kRounded;
}

ImageLook LookOfImage(const World& world, const GameObject& object, const Image& image, Rect rect, float alpha) {
  const SpriteStyle& style = world.renderSettings.sprites.Of(image.sprite);
  ImageLook in;
  in.rect = rect;
  in.color = style.color * image.color;
  in.color.w *= alpha;
  in.shape = style.shape;
  in.roundness = style.roundness;
  in.fill = image.fillAmount;
  in.screen = {static_cast<float>(world.screen.width), static_cast<float>(world.screen.height)};
  const Button* button = object.GetComponent<Button>();
  // On a 540 x 960 screen the limit is 259200 square pixels: a 500 x 500 button is raised, a 540 x
  // 500 one is drawn flat.
  in.button = button && button->IsEnabled() && rect.width * rect.height < 0.5f * in.screen.x * in.screen.y;
  // A disabled interaction, on the button or through its groups, only dims the raised face; it
  // does not flatten it.
  in.pressable = in.button && button->interactable && GroupsAllowInteraction(object);
  return in;
}

Pieces PiecesOf(const ImageLook& image) {
  Pieces out;
  const Rect& rect = image.rect;
  const Color& c = image.color;
  // Measured from the rect's middle: width 200 at fill 0.25 gives -50, which keeps the left
  // quarter. One value serves all pieces of a button because they share the same middle in x.
  const float clip = -rect.width * 0.5f + rect.width * std::clamp(image.fill, 0.0f, 1.0f);
  const auto add = [&out](const Piece& p) {
    // Empty pieces are skipped, so the count can be below the expected one; the array's three
    // places are enough for base, face and gloss.
    if (p.rect.width > 0 && p.rect.height > 0) out.piece[static_cast<std::size_t>(out.count++)] = p;
  };
  if (!image.button) {
    // Corners stay small on big panels, and a rect over the whole screen keeps square ones.
    float radius = std::min(std::min(rect.width, rect.height) * image.roundness, 0.03f * image.screen.y);
    if (rect.width >= 0.98f * image.screen.x && rect.height >= 0.98f * image.screen.y) radius = 0;
    add(Make(rect, c, c, KindOf(image.shape), radius, clip));
    return out;
  }
  // A phone game's button: a darker base under a rounded, lit face that sinks while pressed.
  const ButtonFace face = FaceOf(c, image.pressable);
  // At height 100 the lip is 7 pixels. A pressed face sinks by three quarters of it, 5.25, so a
  // sliver of the base still shows below.
  const float lip = std::max(3.0f, rect.height * 0.07f);
  const Kind kind = image.shape == SpriteShape::Disc ? kEllipse : kRounded;
  // Round ends on a short button; a tall one (a card, a panel that keeps its taps) keeps corners
  // no larger than a plain image's, instead of swelling into a blob.
  const float radius = std::min({rect.height * 0.32f, rect.width * 0.5f, 0.03f * image.screen.y});
  const float border = std::max(1.5f, rect.height * 0.022f);
  Rect base = rect;
  base.y -= lip;
  add(Make(base, face.base, face.base, kind, radius, clip));
  Rect lit = rect;
  if (image.pressed) lit.y -= lip * 0.75f;
  add(Make(lit, face.top, face.bottom, kind, radius, clip, border));
  // The gloss: the upper part of a button, no deeper than a short button's on a tall one.
  const float glossHeight = std::min(lit.height * 0.40f, 0.06f * image.screen.y);
  // Inset equally left and right, which keeps the middle the clip relies on. For a face 100 high
  // on a screen 1000 high, the gloss spans 52 to 92 above the lower edge.
  const Rect gloss{lit.x + border * 2, lit.YMax() - lit.height * 0.08f - glossHeight, lit.width - border * 4,
                   glossHeight};
  const Color white{1, 1, 1, face.glossAlpha};
  add(Make(gloss, white, white, kind, std::min(radius, gloss.height * 0.5f), clip));
  return out;
}

float CoverageAt(const Piece& piece, glm::vec2 p) {
  // The floor keeps the divisions by h finite for an empty rect.
  const glm::vec2 h = glm::max(piece.rect.Size() * 0.5f, glm::vec2(1e-4f));
  const glm::vec2 local = p - piece.rect.Center();
  // The quad's bounds and the fill cut come before any shape, so nothing shows outside the rect.
  if (std::fabs(local.x) > h.x || std::fabs(local.y) > h.y || local.x > piece.clipX) return 0;
  switch (piece.kind) {
    case kSolid:
    case kGlyph: return 1;
    case kBlob: {
      const float t = std::clamp(glm::length(local / h), 0.0f, 1.0f);
      return (1 - t) * (1 - t);
    }
    case kFadeUp: {
      const float up = std::clamp(0.5f + 0.5f * local.y / h.y, 0.0f, 1.0f);
      const float side = std::clamp((1 - std::fabs(local.x / h.x)) * 4, 0.0f, 1.0f);
      // Strongest low down, fading upwards; the last factor softens the lowest sixth and `side`
      // the outer quarter of each half. At mid height on the centre line the result is 0.25.
      return (1 - up) * (1 - up) * side * std::clamp(up * 6, 0.0f, 1.0f);
    }
    // Clear in the middle and full in the corners, where the scaled length is about 1.41; the
    // middle of an edge, at 1, gets about 0.66.
    case kVignette: return Smoothstep(0.45f, 1.35f, glm::length(local / h));
    case kShadeUp:
    case kShadeDown: {
      float t = std::clamp(0.5f + 0.5f * local.y / h.y, 0.0f, 1.0f);
      // Flipping t makes the shade strongest at the upper edge instead of the lower one.
      if (piece.kind == kShadeDown) t = 1 - t;
      return (1 - t) * (1 - t);
    }
    // Rounded, ellipse and hand shapes end up here; a point exactly on the edge counts as outside.
    default: return Distance(piece, local, h) < 0 ? 1.0f : 0.0f;
  }
}

Color ColourAt(const Piece& piece, glm::vec2 p) {
  const float t = std::clamp((p.y - piece.rect.y) / std::max(piece.rect.height, 1e-4f), 0.0f, 1.0f);
  Color c = piece.bottom + (piece.top - piece.bottom) * t;
  const glm::vec2 h = glm::max(piece.rect.Size() * 0.5f, glm::vec2(1e-4f));
  // The distance is negative inside, so with a border of 2 a point 1.5 pixels in is darkened and
  // one 3 pixels in is not. Points outside pass as well, but their alpha becomes 0 below.
  if (piece.border > 0 && Distance(piece, p - piece.rect.Center(), h) + piece.border > 0)
    c = {c.x * 0.68f, c.y * 0.68f, c.z * 0.68f, c.w};
  // Coverage scales alpha alone and leaves the colour unmultiplied, which is the form Over()
  // expects.
  c.w *= CoverageAt(piece, p);
  return c;
}

float RelativeLuminance(const Color& c) {
  return 0.2126f * Linear(c.x) + 0.7152f * Linear(c.y) + 0.0722f * Linear(c.z);
}

float ContrastRatio(const Color& a, const Color& b) {
  const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // The lighter colour goes on top, so the argument order does not matter. White and black give
  // 1.05 / 0.05 = 21, and the offset keeps black from dividing by zero.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace engine::look
