// A TrueType font baked into a glyph atlas (stb_truetype), with line layout and word wrap.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace patrol {

class Font {
 public:
  static constexpr int kAtlasWidth = 1024;
  static constexpr int kAtlasHeight = 1024;
  static constexpr float kBakeSize = 72;  // pixel height the glyphs are baked at (mipmapped)
  // Empty texels between neighbouring glyphs (and the atlas's edges): wide enough for the
  // mipmap levels up to kMipLevels, whose texels span 2^level of the baked ones.
  static constexpr int kGlyphGap = 16;
  static constexpr int kMipLevels = 3;

  struct Quad {
    float x0, y0, x1, y1;  // window pixels
    float s0, t0, s1, t1;  // atlas coordinates
  };

  // Reads and bakes the font; false with a message if the file is missing or unreadable.
  bool load(const std::string& file, std::string* error);
  bool loaded() const { return !atlas_.empty(); }

  // One byte per texel; the texel at (0, 0) is solid, so untextured fills can share the atlas.
  const std::vector<unsigned char>& atlas() const { return atlas_; }
  float solidU() const { return 0.5f / kAtlasWidth; }
  float solidV() const { return 0.5f / kAtlasHeight; }

  float lineHeight(float size) const { return lineGap_ * size / kBakeSize; }
  float ascent(float size) const { return ascent_ * size / kBakeSize; }
  float width(std::string_view utf8, float size) const;
  // Splits at spaces (and newlines) into lines no wider than maxWidth where a word allows.
  std::vector<std::string> wrap(std::string_view utf8, float size, float maxWidth) const;
  // Glyph quads of one line whose left end is x and baseline y.
  void layoutLine(std::string_view utf8, float x, float baseline, float size,
                  std::vector<Quad>& out) const;

 private:
  struct Glyph {
    unsigned short x0, y0, x1, y1;
    float xoff, yoff, xadvance;
  };
  const Glyph& glyph(char32_t c) const;

  std::vector<unsigned char> atlas_;
  std::vector<Glyph> glyphs_;  // code points 32..255
  float ascent_ = 0, lineGap_ = 0;
};

// Decodes UTF-8 leniently: a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace patrol
