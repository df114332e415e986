/*
 * Turns a TrueType file into one glyph atlas and uses it to measure, wrap and place text. load()
 * bakes the glyphs at a single size, kBakeSize, and keeps their boxes and advances; width() and
 * layoutLine() then scale those numbers to the size asked for. Both decode UTF-8 first and look
 * glyphs up by code, and wrap() relies on width() to choose its breaks. Until a font is loaded,
 * widths are 0 and no quads come out.
 */
#include "platform/render/Font.h"

#include <fstream>
#include <iterator>

// The library is C and does not build clean under our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace patrol {

namespace {
constexpr int kFirst = 32;
constexpr int kCount = 224;  // printable ASCII and Latin-1
}  // namespace

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the number of bytes that follow; -1 marks a stray continuation
    // byte or an impossible lead.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1, C3 & 1F gives 3, and (3
    // << 6) | 29 gives E9, which is é.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (n & 0x3F);
    }
    // Skips only the lead byte, so a good character right after a broken sequence is still
    // decoded.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

bool Font::load(const std::string& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  if (ttf.empty()) {
    if (error) *error = "cannot read the font " + file;
    return false;
  }
  stbtt_fontinfo info;
  // A file too short for a font's header, or one the library does not know as a font (offset -1,
  // which it would read from unchecked), is refused here.
  const int offset = ttf.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
    if (error) *error = "not a TrueType font: " + file;
    return false;
  }
  // Glyphs stand kGlyphGap texels apart: a title drawn from the smaller mipmap levels samples a
  // block of texels around each glyph's edge, and a closer neighbour would show there as a line.
  std::vector<unsigned char> atlas(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight);
  std::vector<stbtt_packedchar> packed(kCount);
  stbtt_pack_context pack;
  bool fits =
      stbtt_PackBegin(&pack, atlas.data(), kAtlasWidth, kAtlasHeight, 0, kGlyphGap, nullptr) != 0;
  if (fits) {
    // packed[i] belongs to code kFirst + i, the order glyph() indexes by.
    fits = stbtt_PackFontRange(&pack, ttf.data(), 0, kBakeSize, kFirst, kCount, packed.data()) != 0;
    stbtt_PackEnd(&pack);
  }
  if (!fits) {
    if (error) *error = "the font " + file + " does not fit its glyph atlas";
    return false;
  }
  atlas[0] = 255;  // the solid texel (every glyph lies at least kGlyphGap from the edges)
  // The font's members change only from here on, so a failed load leaves an earlier font usable.
  glyphs_.clear();
  for (auto& b : packed)
    glyphs_.push_back({b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance});
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  ascent_ = ascent * scale;
  // descent is negative below the baseline, so subtracting it adds to the line height.
  lineGap_ = (ascent - descent + gap) * scale;
  atlas_ = std::move(atlas);
  return true;
}

const Font::Glyph& Font::glyph(char32_t c) const {
  // Codes outside the baked range, the decoder's U+FFFD among them, show as '?'. é (233) is at
  // index 201. The index is unchecked, so callers test loaded() first.
  if (c < kFirst || c >= static_cast<char32_t>(kFirst + kCount)) c = '?';
  return glyphs_[c - kFirst];
}

float Font::width(std::string_view utf8, float size) const {
  if (!loaded()) return 0;
  float w = 0;
  for (char32_t c : decodeUtf8(utf8))
    w += glyph(c).xadvance;
  return w * size / kBakeSize;
}

std::vector<std::string> Font::wrap(std::string_view text, float size, float maxWidth) const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // <= rather than < makes empty text give one empty line, and text ending in a newline a last
  // empty one.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view para = text.substr(start, end - start);
    std::string line;
    std::size_t p = 0;
    while (p < para.size()) {
      std::size_t q = para.find(' ', p);
      if (q == std::string_view::npos) q = para.size();
      std::string_view word = para.substr(p, q - p);
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      // A line breaks only before a word that would overflow it. A word wider than maxWidth by
      // itself stays whole on its own line.
      if (!line.empty() && width(candidate, size) > maxWidth) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = candidate;
      }
      p = q + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void Font::layoutLine(std::string_view utf8, float x, float baseline, float size,
                      std::vector<Quad>& out) const {
  if (!loaded()) return;
  float k = size / kBakeSize;
  for (char32_t c : decodeUtf8(utf8)) {
    const Glyph& g = glyph(c);
    // A glyph with an empty box, such as a space, adds no quad but still advances x below.
    if (g.x1 > g.x0) {
      float x0 = x + g.xoff * k, y0 = baseline + g.yoff * k;
      out.push_back(
          {x0, y0, x0 + (g.x1 - g.x0) * k, y0 + (g.y1 - g.y0) * k,
           static_cast<float>(g.x0) / kAtlasWidth, static_cast<float>(g.y0) / kAtlasHeight,
           static_cast<float>(g.x1) / kAtlasWidth, static_cast<float>(g.y1) / kAtlasHeight});
    }
    x += g.xadvance * k;
  }
}

}  // namespace patrol
