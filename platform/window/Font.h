// Font: a TrueType font baked once into a signed-distance-field atlas (stb_truetype), and text
// layout into glyph quads inside a rect. CPU data only; the Renderer uploads the atlas and draws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/RectTransform.h"
#include "platform/Text.h"

namespace engine {

class Font {
 public:
  // The atlas holds distances, not coverage, so text stays sharp at any size: 0.5 is the glyph's
  // edge, and the value falls to 0 at kPadding atlas pixels outside it.
  static constexpr float kBakeSize = 48;  // pixels from descender to ascender in the atlas
  static constexpr int kPadding = 6;      // atlas pixels of distance around each glyph

  struct Glyph {
    glm::vec2 uv0{0.0f}, uv1{0.0f};  // atlas corners (top-left, bottom-right)
    glm::vec2 offset{0.0f};          // top-left of the bitmap from the pen, y down, bake pixels
    glm::vec2 size{0.0f};            // bitmap size in bake pixels (0 for blanks)
    float advance = 0;               // bake pixels
  };
  // One glyph placed on the screen: pixels, y up.
  struct Quad {
    glm::vec2 min{0.0f}, max{0.0f};      // lower-left and upper-right corners
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // atlas coordinates at those corners
  };

  // The font file to use: DejaVu Sans Bold or Book from fonts-dejavu-core, else what fc-match
  // finds. Throws std::runtime_error naming the package when there is none.
  static std::string FindFontFile();

  // Reads and bakes the font; throws std::runtime_error when the file is missing or not a font.
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Path() const { return path; }
  int AtlasWidth() const { return atlasWidth; }
  int AtlasHeight() const { return atlasHeight; }
  // One byte a pixel, rows from the top. A glyph's distance field is drawn into its place the
  // first time GlyphFor (or Layout) asks for it; AtlasVersion() counts those changes, so a copy
  // of the atlas (a texture) knows when to refresh. DrawAll() draws every glyph now.
  const std::vector<std::uint8_t>& Atlas() const { return atlas; }
  std::uint64_t AtlasVersion() const { return atlasVersion; }
  void DrawAll() const;

  // The glyph of a code point; characters the atlas lacks show as '?'.
  const Glyph& GlyphFor(char32_t codePoint) const;
  bool HasGlyph(char32_t codePoint) const { return glyphs.count(codePoint) > 0; }

  // Line advance and ascender for text `size` pixels high.
  float LineHeight(float size) const { return lineHeight * size / kBakeSize; }
  float Ascent(float size) const { return ascent * size / kBakeSize; }
  // Width of one line of text (no wrapping), pixels.
  float LineWidth(std::u32string_view line, float size) const;

  // Lays `utf8` out `size` pixels high inside `rect` (pixels, y up): explicit line breaks, words
  // wrapped to the rect's width when `wrap`, each line aligned as asked. Text may overflow the rect
  // (FitSize gives the size at which it does not).
  std::vector<Quad> Layout(std::string_view utf8, float size, const Rect& rect, TextAlignment alignment,
                           bool wrap = true) const;
  // The lines Layout would draw (wrapped to maxWidth when it is above 0).
  std::vector<std::u32string> WrapLines(std::string_view utf8, float size, float maxWidth) const;
  // The largest size up to `size` at which the text fits `rect`: every line within its width, the
  // lines within its height. A rect without width or height leaves `size` as it is.
  float FitSize(std::string_view utf8, float size, const Rect& rect, bool wrap) const;
  // The box that Layout fills: the widest line's advance by the lines' ascender-to-descender block,
  // placed in `rect` by the alignment.
  Rect Measure(std::string_view utf8, float size, const Rect& rect, TextAlignment alignment, bool wrap) const;
  // How a Text is drawn in its rect: the fitted size and the box it covers. `scale` is the lossy
  // scale of its object (a scaled canvas).
  struct Fitted {
    float size = 0;
    Rect box;
  };
  Fitted Fit(const Text& text, const Rect& rect, float scale = 1) const;

  // UTF-8 to code points; a malformed byte becomes U+FFFD.
  static std::u32string DecodeUtf8(std::string_view text);

 private:
  struct TrueType;
  // A glyph's place in the atlas and its bitmap's origin, bake pixels.
  struct Slot {
    int x = 0, y = 0, w = 0, h = 0, xoff = 0, yoff = 0;
  };
  void Bake();
  void Draw(char32_t codePoint) const;
  float Kerning(char32_t a, char32_t b) const;

  std::string path;
  std::unique_ptr<TrueType> font;
  std::unordered_map<char32_t, Glyph> glyphs;
  mutable std::vector<std::uint8_t> atlas;
  mutable std::unordered_map<char32_t, Slot> unbaked;  // glyphs whose distance field is not drawn yet
  mutable std::uint64_t atlasVersion = 0;
  int atlasWidth = 0, atlasHeight = 0;
  float ascent = 0, lineHeight = 0;  // bake pixels
  float scale = 0;                   // font units to bake pixels
};

}  // namespace engine
