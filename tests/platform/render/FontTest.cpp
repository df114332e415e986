#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/app/Window.h"
#include "platform/render/Font.h"

namespace patrol {
namespace {

// A title is drawn from the smaller mipmap levels, whose texels blend a block of the baked ones:
// ink of a glyph's neighbour in the atlas too close to its box shows beside the letter as a
// hairline (the stem of the M next to the L of "PATROL"). Every glyph's box, widened by the gap,
// holds only its own ink, for the game's font and the fallback one.
TEST(FontAtlas, NoOtherInkLiesWithinTheGapAroundAnyGlyph) {
  for (const std::string& file : {uiFontFile(PATROL_CONTENT_DIR),
                                  std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}) {
    Font font;
    std::string error;
    ASSERT_TRUE(font.load(file, &error)) << error;
    const auto& atlas = font.atlas();
    int glyphs = 0, strays = 0;
    for (int c = 33; c < 256; ++c) {
      std::string utf8 = c < 0x80 ? std::string(1, static_cast<char>(c))
                                  : std::string{static_cast<char>(0xC0 | (c >> 6)),
                                                static_cast<char>(0x80 | (c & 0x3F))};
      std::vector<Font::Quad> quads;
      font.layoutLine(utf8, 0, 0, Font::kBakeSize, quads);
      if (quads.empty()) continue;
      ++glyphs;
      const Font::Quad& q = quads[0];
      int x0 = static_cast<int>(q.s0 * Font::kAtlasWidth + 0.5f);
      int y0 = static_cast<int>(q.t0 * Font::kAtlasHeight + 0.5f);
      int x1 = static_cast<int>(q.s1 * Font::kAtlasWidth + 0.5f);
      int y1 = static_cast<int>(q.t1 * Font::kAtlasHeight + 0.5f);
      const int gap = Font::kGlyphGap;
      EXPECT_GE(x0, gap) << c;
      EXPECT_GE(y0, gap) << c;
      EXPECT_LE(x1 + gap, Font::kAtlasWidth) << c;
      EXPECT_LE(y1 + gap, Font::kAtlasHeight) << c;
      for (int y = std::max(0, y0 - gap); y < std::min(Font::kAtlasHeight, y1 + gap); ++y)
        for (int x = std::max(0, x0 - gap); x < std::min(Font::kAtlasWidth, x1 + gap); ++x) {
          bool own = x >= x0 && x < x1 && y >= y0 && y < y1;
          if (!own && atlas[static_cast<std::size_t>(y) * Font::kAtlasWidth + x] != 0) ++strays;
        }
    }
    EXPECT_GT(glyphs, 150) << file;
    EXPECT_EQ(strays, 0) << file;
  }
}

}  // namespace
}  // namespace patrol
