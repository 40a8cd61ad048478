// SpriteStyle: what a sprite name looks like, as the scene defines it. The engine has no pictures:
// a scene names its sprites (an Image's or SpriteRenderer's `sprite`) and says here which simple
// shape and colour each one is drawn as; the component's own colour tints it. A renderer reads the
// styles from RenderSettings; a name the scene did not define is a plain rounded rectangle.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/Material.h"

namespace engine {

enum class SpriteShape : std::uint8_t {
  Rounded,    // a rectangle with rounded corners (`roundness` of the shorter side)
  Disc,       // an ellipse filling the rect
  Soft,       // a disc fading out from its centre: glows and soft shadows
  FadeUp,     // fading out upwards, with soft sides: ground fog
  Vignette,   // clear in the middle, shaded towards the edges
  Hand,       // a hand pointing up with its index finger: tutorial taps
  ShadeUp,    // shade along the lower edge, fading out upwards
  ShadeDown,  // shade along the upper edge, fading out downwards
};

struct SpriteStyle {
  SpriteShape shape = SpriteShape::Rounded;
  Color color = colors::White;
  float roundness = 0.12f;
  friend bool operator==(const SpriteStyle&, const SpriteStyle&) = default;
};

class SpriteStyles {
 public:
  void Define(const std::string& sprite, SpriteStyle style) { styles[sprite] = style; }
  // The style of `sprite`: the defined one, else the default rounded rectangle in white.
  const SpriteStyle& Of(const std::string& sprite) const {
    static const SpriteStyle plain{};
    const auto it = styles.find(sprite);
    return it != styles.end() ? it->second : plain;
  }
  bool Has(const std::string& sprite) const { return styles.count(sprite) > 0; }

 private:
  std::map<std::string, SpriteStyle> styles;
};

}  // namespace engine
