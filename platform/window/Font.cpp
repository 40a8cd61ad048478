// Font: finding a font file, baking the distance-field atlas with stb_truetype and laying text out.
#include "platform/window/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

// The font file's bytes and stb_truetype's view of them. `info` points into `data` instead of
// copying it, so `data` must stay alive and unchanged for as long as glyphs are measured or drawn.
struct Font::TrueType {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

namespace {

// Stands for bytes that are not valid UTF-8, while kFallback stands for characters without a
// glyph. In a font that lacks U+FFFD itself, a bad byte therefore ends up drawn as '?'.
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFallback = '?';

bool Readable(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK) == 0; }

// Asks fontconfig for the file that best matches `pattern`; every failure gives an empty string,
// so the caller can simply try the next pattern. The pattern is placed between single quotes in a
// shell command and must not contain one.
std::string FcMatch(const char* pattern) {
  if (!Readable("/usr/bin/fc-match") && !Readable("/bin/fc-match")) return {};
  // The format prints the bare path with no newline after it, which the extension test and
  // Readable below depend on.
  const std::string command = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[512];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  // Only outline fonts stb_truetype can read; bitmap fonts are of no use here.
  const auto endsWith = [&](const char* ext) {
    const std::string e(ext);
    return out.size() > e.size() && out.compare(out.size() - e.size(), e.size(), e) == 0;
  };
  return (endsWith(".ttf") || endsWith(".otf")) && Readable(out) ? out : std::string();
}

// The characters a game label needs: ASCII, Latin-1 and Latin Extended-A (Turkish and most of
// Europe), typographic punctuation, currency signs, arrows and a few symbols.
std::vector<char32_t> AtlasCodePoints() {
  // Each code point may appear only once: Bake makes one atlas box per entry. The second range
  // starts at 160 because 127 to 159 are control characters.
  std::vector<char32_t> cps;
  for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (char32_t c = 160; c < 384; ++c) cps.push_back(c);
  for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x20BA,
                     0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2699, 0x2713, 0x2714, 0x2764, 0xFFFD})
    cps.push_back(c);
  return cps;
}

}  // namespace

std::string Font::FindFontFile() {
  for (const char* candidate :
       {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
    if (Readable(candidate)) return candidate;
  // fc-match answers with its nearest font even when the family is not installed, so the first
  // pattern may already yield another face. The later ones count when that answer is not a
  // readable .ttf or .otf file.
  for (const char* pattern : {"DejaVu Sans:style=Bold", "sans-serif:style=Bold", "sans-serif"}) {
    const std::string found = FcMatch(pattern);
    if (!found.empty()) return found;
  }
  throw std::runtime_error(
      "no TrueType font for the labels: /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf is missing and "
      "fc-match found none; install the Debian package fonts-dejavu-core (scripts/deps.sh window)");
}

Font::Font(const std::string& fontPath) : path(fontPath), font(std::make_unique<TrueType>()) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the font file \"" + path + "\"; check that it exists and is readable");
  font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file is turned away before stb_truetype reads its header. Index 0 picks the first
  // font when the file is a collection.
  const int offset = font->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->info, font->data.data(), offset))
    throw std::runtime_error("\"" + path +
                             "\" is not a TrueType or OpenType font; use a .ttf such as DejaVuSans-Bold.ttf");
  Bake();
}

// Defined here, where TrueType is a complete type, because the unique_ptr needs that to delete it.
Font::~Font() = default;

void Font::Bake() {
  const stbtt_fontinfo& info = font->info;
  // This scale makes the ascender-to-descender height kBakeSize pixels. All stored metrics are in
  // these bake pixels, and text of another size multiplies them by size / kBakeSize.
  scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  ascent = static_cast<float>(asc) * scale;
  // `desc` is negative below the baseline, so subtracting it adds the depth: 900 - (-200) + 100
  // gives 1200 font units.
  lineHeight = static_cast<float>(asc - desc + gap) * scale;

  // Every glyph's place in the atlas is fixed here, from its bitmap box alone (the size the
  // distance field will have); the distance field itself is worked out when a text first needs
  // the glyph (Draw), which keeps start-up short: a screen shows a few dozen of the glyphs.
  std::vector<std::pair<char32_t, Slot>> boxes;
  for (char32_t cp : AtlasCodePoints()) {
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Index 0 means that the font has no such character. It gets no entry, so GlyphFor falls back
    // to '?', which is itself kept whatever its index so that the fallback lookup succeeds.
    if (index == 0 && cp != kFallback) continue;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
    glyphs[cp].advance = static_cast<float>(advance) * scale;
    // As stbtt_GetGlyphSDF sizes its bitmap: the glyph's box grown by the padding, none when empty.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, index, scale, scale, 0.0f, 0.0f, &x0, &y0, &x1, &y1);
    // A blank glyph such as the space keeps its advance but gets no atlas slot; Layout then moves
    // the pen past it without making a quad.
    if (x0 == x1 || y0 == y1) continue;
    Slot slot;
    // The padding goes on both sides, and the offsets move back by the same amount, so the outline
    // keeps its place relative to the pen.
    slot.w = x1 - x0 + 2 * kPadding;
    slot.h = y1 - y0 + 2 * kPadding;
    slot.xoff = x0 - kPadding;
    slot.yoff = y0 - kPadding;
    boxes.push_back({cp, slot});
  }

  // Shelf packing, tallest first, into a fixed width; the height is whatever it takes.
  atlasWidth = 1024;
  std::stable_sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a.second.h > b.second.h; });
  int x = 1, y = 1, shelf = 0;
  for (auto& [cp, slot] : boxes) {
    // One empty pixel separates neighbours so that filtered sampling does not pick up the next
    // glyph. At x = 1000 a slot 30 wide would need 1031 pixels, so it opens a new shelf; with y =
    // 1 and a shelf 40 high, that one starts at y = 42.
    if (x + slot.w + 1 > atlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    slot.x = x;
    slot.y = y;
    x += slot.w + 1;
    shelf = std::max(shelf, slot.h);
  }
  atlasHeight = y + shelf + 1;
  // Zero reads as far outside any outline, so a slot that is not drawn yet shows nothing.
  atlas.assign(static_cast<std::size_t>(atlasWidth) * static_cast<std::size_t>(atlasHeight), 0);
  const glm::vec2 size{static_cast<float>(atlasWidth), static_cast<float>(atlasHeight)};
  // The final height is needed to turn pixels into texture coordinates, hence this second pass.
  // Draw later fills the pixels only, so coordinates handed out earlier stay right.
  for (const auto& [cp, slot] : boxes) {
    Glyph& g = glyphs.at(cp);
    g.uv0 = glm::vec2(static_cast<float>(slot.x), static_cast<float>(slot.y)) / size;
    g.uv1 = glm::vec2(static_cast<float>(slot.x + slot.w), static_cast<float>(slot.y + slot.h)) / size;
    g.offset = {static_cast<float>(slot.xoff), static_cast<float>(slot.yoff)};
    g.size = {static_cast<float>(slot.w), static_cast<float>(slot.h)};
    unbaked[cp] = slot;
  }
  if (!glyphs.count(kFallback))
    throw std::runtime_error("the font \"" + path + "\" has no '?' glyph; use another font");
}

// Renders one waiting glyph into the slot Bake reserved; a glyph already drawn, or one without a
// slot, costs only the lookup.
void Font::Draw(char32_t codePoint) const {
  const auto it = unbaked.find(codePoint);
  if (it == unbaked.end()) return;
  const Slot slot = it->second;
  // The slot is copied first because erasing ends the iterator. Erasing before rendering means a
  // glyph that yields no bitmap is not tried again, and DrawAll's loop is sure to end.
  unbaked.erase(it);
  int w = 0, h = 0, xoff = 0, yoff = 0;
  // The outline's edge has the value 128, and each pixel away from it changes that by 128 /
  // kPadding, so the field reaches 0 just at the padding's outer border.
  unsigned char* pixels = stbtt_GetCodepointSDF(&font->info, scale, static_cast<int>(codePoint), kPadding, 128,
                                                128.0f / kPadding, &w, &h, &xoff, &yoff);
  if (!pixels) return;
  // The box predicted the bitmap's size; copy only what fits its slot, whatever stb_truetype did.
  const int rows = std::min(h, slot.h), columns = std::min(w, slot.w);
  for (int row = 0; row < rows; ++row)
    std::copy_n(pixels + row * w, columns,
                atlas.begin() + static_cast<std::ptrdiff_t>((slot.y + row) * atlasWidth + slot.x));
  stbtt_FreeSDF(pixels, nullptr);
  // Changes whenever atlas pixels do, so a copy taken earlier can be recognised as out of date.
  ++atlasVersion;
}

void Font::DrawAll() const {
  while (!unbaked.empty()) Draw(unbaked.begin()->first);
}

// Looking a glyph up also draws it, so merely measuring a text can change the atlas and its
// version.
const Font::Glyph& Font::GlyphFor(char32_t codePoint) const {
  auto it = glyphs.find(codePoint);
  if (it == glyphs.end()) it = glyphs.find(kFallback);
  // Draws the entry that was found, not the character asked for: a missing character needs the '?'
  // bitmap.
  if (!unbaked.empty()) Draw(it->first);
  return it->second;
}

float Font::Kerning(char32_t a, char32_t b) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&font->info, static_cast<int>(a), static_cast<int>(b))) *
         scale;
}

// Sums advances and the kerning between neighbours in bake pixels and scales once at the end, so
// width is proportional to size. FitSize relies on that.
float Font::LineWidth(std::u32string_view line, float size) const {
  float width = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    width += GlyphFor(line[i]).advance;
    if (i + 1 < line.size()) width += Kerning(line[i], line[i + 1]);
  }
  return width * size / kBakeSize;
}

// Gives at least one line, even for empty text, and a trailing newline adds an empty last line. A
// `maxWidth` of 0 turns wrapping off and leaves only the breaks in the text.
std::vector<std::u32string> Font::WrapLines(std::string_view utf8, float size, float maxWidth) const {
  std::vector<std::u32string> lines;
  const std::u32string text = DecodeUtf8(utf8);
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find(U'\n', start), text.size());
    std::u32string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.pop_back();
    // Greedy word wrap: a line takes words while they fit; a single word wider than the rect
    // stays whole on its own line.
    std::u32string line;
    std::size_t pos = 0;
    // Equality is allowed so that an empty paragraph still runs once and a trailing space yields a
    // last, empty word; `pos` then passes the end and the loop stops.
    while (pos <= paragraph.size()) {
      const std::size_t space = std::min(paragraph.find(U' ', pos), paragraph.size());
      const std::u32string word = paragraph.substr(pos, space - pos);
      const std::u32string candidate = line.empty() ? word : line + U' ' + word;
      // The half pixel absorbs rounding: with a limit of 100, a line of 100.4 stays whole and one
      // of 100.6 breaks. An empty line takes its word unconditionally, so an overlong word cannot
      // stall the loop.
      if (!line.empty() && maxWidth > 0 && LineWidth(candidate, size) > maxWidth + 0.5f) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      pos = space + 1;
    }
    lines.push_back(line);
    if (end >= text.size()) break;
    start = end + 1;
  }
  return lines;
}

// Only ever shrinks: a text that already fits keeps its size. The negated comparisons also catch
// NaN, and such input returns unchanged.
float Font::FitSize(std::string_view utf8, float size, const Rect& rect, bool wrap) const {
  if (utf8.empty() || !(size > 0) || !(rect.width > 0) || !(rect.height > 0)) return size;
  auto fits = [&](float s) {
    const std::vector<std::u32string> lines = WrapLines(utf8, s, wrap ? rect.width : 0);
    const float lh = LineHeight(s);
    // The gap below the last line does not count: three lines of height 12 at size 10 need 36 - 2
    // = 34.
    if (lh * static_cast<float>(lines.size()) - (lh - s) > rect.height + 0.01f) return false;
    for (const std::u32string& line : lines)
      if (LineWidth(line, s) > rect.width + 0.01f) return false;
    return true;
  };
  if (fits(size)) return size;
  // Without wrapping, width and height are both proportional to the size: solve for it directly.
  float s = size;
  // Measures at size 1 and divides. In a rect of 100 by 40, a text 5 wide and 1 high at size 1
  // allows sizes 20 and 40; asked for 30, it gets 20, then 19.98 after the margin.
  if (!wrap) {
    const std::vector<std::u32string> lines = WrapLines(utf8, 1.0f, 0);
    float widest = 0;
    for (const std::u32string& line : lines) widest = std::max(widest, LineWidth(line, 1.0f));
    const float block = LineHeight(1.0f) * static_cast<float>(lines.size()) - (LineHeight(1.0f) - 1.0f);
    if (widest > 0) s = std::min(s, rect.width / widest);
    if (block > 0) s = std::min(s, rect.height / block);
    s *= 0.999f;  // rounding of the products above must not tip it over
    if (fits(s)) return s;
  }
  // Wrapped text changes its lines as it shrinks: step down until it fits.
  while (s > 1.0f && !fits(s)) s *= 0.95f;
  return s;
}

// The box Layout's lines will fill, found with the same wrapping and placement arithmetic; a
// change to either must be made in both, or the box drifts from the drawn text.
Rect Font::Measure(std::string_view utf8, float size, const Rect& rect, TextAlignment alignment, bool wrap) const {
  const std::vector<std::u32string> lines = WrapLines(utf8, size, wrap ? rect.width : 0);
  float widest = 0;
  for (const std::u32string& line : lines) widest = std::max(widest, LineWidth(line, size));
  const float lh = LineHeight(size);
  const float block = lh * static_cast<float>(lines.size()) - (lh - size);
  const int a = static_cast<int>(alignment);
  // Alignments are numbered row by row: 5 gives row 1 and column 2, the middle right.
  const int row = a / 3, column = a % 3;
  float top = rect.YMax();
  // The y axis points up and `top` is the block's upper edge: a block of 20 in a rect from 0 to
  // 100 gets top 60 and bottom 40.
  if (row == 1) top = rect.y + (rect.height + block) * 0.5f;
  if (row == 2) top = rect.y + block;
  float left = rect.x;
  if (column == 1) left = rect.x + (rect.width - widest) * 0.5f;
  if (column == 2) left = rect.XMax() - widest;
  return {left, top - block, widest, block};
}

// The parameter `scale` hides the font's own bake scale. Laying the text out at the returned size
// in the same rect gives the lines that `box` was measured from.
Font::Fitted Font::Fit(const Text& text, const Rect& rect, float scale) const {
  Fitted f;
  f.size = FitSize(text.text, text.fontSize * scale, rect, text.wrap);
  f.box = Measure(text.text, f.size, rect, text.alignment, text.wrap);
  return f;
}

std::vector<Font::Quad> Font::Layout(std::string_view utf8, float size, const Rect& rect, TextAlignment alignment,
                                     bool wrap) const {
  std::vector<Quad> quads;
  if (utf8.empty() || !(size > 0)) return quads;
  const std::vector<std::u32string> lines = WrapLines(utf8, size, wrap ? rect.width : 0);
  const float k = size / kBakeSize;
  const float lh = LineHeight(size);
  // The block is the lines' advance, less the gap under the last one, so one line centres on its
  // ascender-to-descender box.
  const float block = lh * static_cast<float>(lines.size()) - (lh - size);
  const int a = static_cast<int>(alignment);
  const int row = a / 3, column = a % 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
  float top = rect.YMax();
  if (row == 1) top = rect.y + (rect.height + block) * 0.5f;
  if (row == 2) top = rect.y + block;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::u32string& line = lines[l];
    const float width = LineWidth(line, size);
    // Each line is aligned by its own width, so centred lines of different lengths start at
    // different places.
    float penX = rect.x;
    if (column == 1) penX = rect.x + (rect.width - width) * 0.5f;
    if (column == 2) penX = rect.XMax() - width;
    // With top 100, line height 12 and ascent 8, the second line's baseline is 100 - 12 - 8 = 80.
    const float baseline = top - static_cast<float>(l) * lh - Ascent(size);
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Glyph& g = GlyphFor(line[i]);
      if (g.size.x > 0) {
        Quad q;
        // Glyph offsets count downwards from the baseline, the screen upwards, hence the
        // subtraction. With baseline 100, k 0.5, offset -30 and height 40, the quad runs from 95
        // up to 115.
        q.min = {penX + g.offset.x * k, baseline - (g.offset.y + g.size.y) * k};
        q.max = {penX + (g.offset.x + g.size.x) * k, baseline - g.offset.y * k};
        // The v coordinates are swapped because atlas rows run downwards: the quad's lower edge
        // takes the slot's last row.
        q.uvMin = {g.uv0.x, g.uv1.y};
        q.uvMax = {g.uv1.x, g.uv0.y};
        quads.push_back(q);
      }
      penX += g.advance * k;
      if (i + 1 < line.size()) penX += Kerning(line[i], line[i + 1]) * k;
    }
  }
  return quads;
}

// Reads the lead byte for the length, then adds six bits per continuation byte: C3 BC gives 3 * 64
// + 60 = 252, the letter ü.
std::u32string Font::DecodeUtf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text fails here, before any byte past the end is read.
    bool ok = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (next & 0x3F);
    }
    if (!ok) {
      out.push_back(kReplacement);
      // Skips only the lead byte, so a good character after a broken sequence survives: C3 41
      // becomes the replacement character and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace engine
