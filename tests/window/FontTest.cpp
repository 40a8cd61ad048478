// Font: the atlas bakes from the installed DejaVu font, and text lays out inside its rect with
// the asked alignment, wrapping words and scaling with the size. No GL needed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/window/Font.h"

namespace {

using engine::Font;
using engine::Rect;
using engine::TextAlignment;

// One font for the suite: baking takes a moment.
const Font& TheFont() {
  static const Font font(Font::FindFontFile());
  return font;
}

Rect Bounds(const std::vector<Font::Quad>& quads) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const Font::Quad& q : quads) {
    lo = glm::min(lo, q.min);
    hi = glm::max(hi, q.max);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TEST(FontTest, TheAtlasHasTheCharactersOfTheGamesLabels) {
  const Font& f = TheFont();
  EXPECT_GT(f.AtlasWidth(), 0);
  EXPECT_GT(f.AtlasHeight(), 0);
  EXPECT_EQ(f.Atlas().size(), static_cast<std::size_t>(f.AtlasWidth()) * f.AtlasHeight());
  for (char32_t c : std::u32string(U"+15$ LVL 0123456789 ğüşıöçİ €"))
    EXPECT_TRUE(f.HasGlyph(c)) << static_cast<unsigned>(c);
  // What the atlas lacks shows as '?'.
  EXPECT_EQ(&f.GlyphFor(U'\U0001F600'), &f.GlyphFor(U'?'));
}

// The distance fields are drawn when a text first needs them, into places fixed up front, so the
// atlas ends the same whatever order the glyphs are asked for in, and a glyph is drawn once.
TEST(FontTest, GlyphsAreDrawnOnDemandIntoTheSameAtlasInAnyOrder) {
  const std::string path = Font::FindFontFile();
  const Font inOrder(path), reversed(path);
  const std::vector<std::uint8_t> empty(inOrder.Atlas().size(), 0);
  EXPECT_EQ(inOrder.Atlas(), empty);
  EXPECT_EQ(inOrder.AtlasVersion(), 0u);

  const Font::Glyph& a = inOrder.GlyphFor(U'A');
  EXPECT_EQ(inOrder.AtlasVersion(), 1u);
  inOrder.GlyphFor(U'A');
  inOrder.LineWidth(U"AAA", 20);
  EXPECT_EQ(inOrder.AtlasVersion(), 1u) << "a glyph is drawn once";
  // Its place holds its distance field: inside the edge (above 0.5) somewhere, nothing outside it.
  const int x0 = static_cast<int>(a.uv0.x * inOrder.AtlasWidth()),
            y0 = static_cast<int>(a.uv0.y * inOrder.AtlasHeight());
  int inside = 0;
  for (int y = y0; y < y0 + static_cast<int>(a.size.y); ++y)
    for (int x = x0; x < x0 + static_cast<int>(a.size.x); ++x)
      inside += inOrder.Atlas()[static_cast<std::size_t>(y * inOrder.AtlasWidth() + x)] > 128 ? 1 : 0;
  EXPECT_GT(inside, 50);
  std::size_t lit = 0;
  for (std::uint8_t v : inOrder.Atlas()) lit += v != 0 ? 1 : 0;
  EXPECT_LE(lit, static_cast<std::size_t>(a.size.x * a.size.y));

  inOrder.DrawAll();
  std::u32string all;
  for (char32_t c = 0xFFFD; c >= 32; --c)
    if (reversed.HasGlyph(c)) all += c;
  reversed.Layout(std::string(), 10, Rect{0, 0, 100, 100}, TextAlignment::UpperLeft);
  for (char32_t c : all) reversed.GlyphFor(c);
  EXPECT_EQ(reversed.Atlas(), inOrder.Atlas());
  EXPECT_EQ(inOrder.GlyphFor(U'Z').uv0, reversed.GlyphFor(U'Z').uv0);
}

TEST(FontTest, AlignmentPlacesTheTextInsideItsRect) {
  const Font& f = TheFont();
  const Rect rect{100, 200, 600, 300};
  struct Case {
    TextAlignment alignment;
    int column, row;  // 0 left/top, 1 centre, 2 right/bottom
  };
  const Case cases[] = {{TextAlignment::UpperLeft, 0, 0},  {TextAlignment::MiddleCenter, 1, 1},
                        {TextAlignment::LowerRight, 2, 2}, {TextAlignment::UpperRight, 2, 0},
                        {TextAlignment::MiddleLeft, 0, 1}, {TextAlignment::LowerCenter, 1, 2}};
  // Glyph quads carry the distance field's margin around the ink.
  const float margin = Font::kPadding * 48 / Font::kBakeSize + 1;
  for (const Case& c : cases) {
    const Rect b = Bounds(f.Layout("Clicks: 12", 48, rect, c.alignment));
    EXPECT_GE(b.x, rect.x - margin) << static_cast<int>(c.alignment);
    EXPECT_LE(b.XMax(), rect.XMax() + margin) << static_cast<int>(c.alignment);
    EXPECT_GE(b.y, rect.y - margin) << static_cast<int>(c.alignment);
    EXPECT_LE(b.YMax(), rect.YMax() + margin) << static_cast<int>(c.alignment);
    const float x = c.column == 0 ? b.x - rect.x : c.column == 2 ? rect.XMax() - b.XMax() : 0;
    const float y = c.row == 0 ? rect.YMax() - b.YMax() : c.row == 2 ? b.y - rect.y : 0;
    EXPECT_LT(x, 12.0f) << "hugs its side " << static_cast<int>(c.alignment);
    EXPECT_LT(y, 16.0f) << "hugs its side " << static_cast<int>(c.alignment);
    if (c.column == 1) {
      EXPECT_NEAR(b.Center().x, rect.Center().x, 4.0f);
    }
    if (c.row == 1) {
      EXPECT_NEAR(b.Center().y, rect.Center().y, 10.0f);
    }
  }
}

TEST(FontTest, TextScalesWithItsSizeAndWrapsAtWords) {
  const Font& f = TheFont();
  const Rect wide{0, 0, 2000, 200};
  const Rect small = Bounds(f.Layout("TAP TO START", 36, wide, TextAlignment::MiddleLeft));
  const Rect big = Bounds(f.Layout("TAP TO START", 72, wide, TextAlignment::MiddleLeft));
  EXPECT_NEAR(big.width / small.width, 2.0f, 0.05f);
  EXPECT_NEAR(big.height / small.height, 2.0f, 0.1f);

  const auto lines = f.WrapLines("ADD MOTOR NOW", 48, f.LineWidth(U"ADD MOTOR", 48) + 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], U"ADD MOTOR");
  EXPECT_EQ(lines[1], U"NOW");
  // Explicit breaks always break; a word wider than the rect keeps a line of its own.
  EXPECT_EQ(f.WrapLines("a\nb", 48, 0).size(), 2u);
  EXPECT_EQ(f.WrapLines("INCREDIBLE", 48, 10), std::vector<std::u32string>{U"INCREDIBLE"});
  EXPECT_TRUE(f.Layout("", 48, wide, TextAlignment::MiddleCenter).empty());
}

TEST(FontTest, TextShrinksToFitItsRectAndAShortLabelNeverWraps) {
  const Font& f = TheFont();
  const struct {
    const char* what;
    const char* text;
    float size;
    Rect rect;
    bool wrap;
    bool shrinks;
  } cases[] = {
      {"fits as it is", "LVL 1", 28, {0, 0, 200, 40}, false, false},
      {"too wide: shrinks on one line", "LVL 25 ADD MOTOR", 46, {0, 0, 120, 76}, false, true},
      {"too high: shrinks", "12400", 46, {0, 0, 400, 20}, false, true},
      {"two explicit lines", "TAP TO\nSTART", 70, {0, 0, 600, 100}, false, true},
      {"long text wraps before it shrinks", "SLIDE TO LOOK AROUND THE WHOLE TOWN", 40, {0, 0, 300, 200}, true, false},
  };
  for (const auto& c : cases) {
    const float s = f.FitSize(c.text, c.size, c.rect, c.wrap);
    if (c.shrinks) {
      EXPECT_LT(s, c.size) << c.what;
    } else {
      EXPECT_FLOAT_EQ(s, c.size) << c.what;
    }
    const Rect box = f.Measure(c.text, s, c.rect, TextAlignment::MiddleCenter, c.wrap);
    EXPECT_LE(box.width, c.rect.width + 0.02f) << c.what;
    EXPECT_LE(box.height, c.rect.height + 0.02f) << c.what;
    EXPECT_GE(box.x, c.rect.x - 0.02f) << c.what;
    EXPECT_GE(box.y, c.rect.y - 0.02f) << c.what;
    const std::size_t lines = f.WrapLines(c.text, s, c.wrap ? c.rect.width : 0).size();
    if (!c.wrap) {
      EXPECT_EQ(lines, std::string(c.text).find('\n') == std::string::npos ? 1u : 2u) << c.what;
    }
    // The glyph quads stay around the measured box: they carry the atlas's distance padding
    // (kPadding of kBakeSize) on each side, and a glyph may reach a little past its advance.
    const float padding = static_cast<float>(Font::kPadding) / Font::kBakeSize * s;
    const Rect quads = Bounds(f.Layout(c.text, s, c.rect, TextAlignment::MiddleCenter, c.wrap));
    EXPECT_GE(quads.x, box.x - padding - 0.05f * s) << c.what;
    EXPECT_LE(quads.XMax(), box.XMax() + padding + 0.05f * s) << c.what;
  }
  // A rect without a size is no limit: a floating label keeps its size.
  EXPECT_FLOAT_EQ(f.FitSize("+15$", 80, {0, 0, 0, 0}, false), 80);
}

TEST(FontTest, Utf8DecodesAndBadBytesBecomeReplacements) {
  EXPECT_EQ(Font::DecodeUtf8("+15$"), U"+15$");
  EXPECT_EQ(Font::DecodeUtf8("ş€"), U"ş€");
  EXPECT_EQ(Font::DecodeUtf8("a\xff"
                             "b"),
            U"a\uFFFDb");
  EXPECT_EQ(Font::DecodeUtf8("\xe2\x82"), U"\uFFFD\uFFFD");  // cut short
}

TEST(FontTest, AFileThatIsNotAFontIsRefusedByName) {
  EXPECT_THROW(Font("/nonexistent/font.ttf"), std::runtime_error);
  try {
    Font("/etc/hostname");
    FAIL() << "a text file was taken for a font";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/etc/hostname"), std::string::npos) << e.what();
  }
}

}  // namespace
