#include <gtest/gtest.h>

#include <string>

#include "platform/app/Window.h"
#include "platform/render/Renderer.h"

namespace patrol {
namespace {

// The assets a renderer starts from, made away from OpenGL: the font baked, the atlas's levels
// down to what the gap between glyphs allows, the noise's down to one texel. A font that cannot
// be read, or a file that is no font, gives way to DejaVu Sans, with a note to say so.
TEST(RendererAssets, AFontThatCannotBeReadGivesWayToDejaVuSansWithANote) {
  struct Case {
    std::string file;
    bool note;
  } const cases[] = {{uiFontFile(PATROL_CONTENT_DIR), false},
                     {"/no/such/font.ttf", true},
                     {PATROL_CONTENT_DIR "/game.yaml", true},  // not a font at all
                     {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false}};
  for (const Case& c : cases) {
    RendererAssets a = makeRendererAssets(c.file);
    EXPECT_TRUE(a.font.loaded()) << c.file;
    EXPECT_EQ(a.fontError, "") << c.file;
    EXPECT_EQ(a.fontNote.find("the UI uses DejaVu Sans instead") != std::string::npos, c.note)
        << c.file << ": " << a.fontNote;
    ASSERT_EQ(a.atlas.levels.size(), static_cast<std::size_t>(Font::kMipLevels) + 1) << c.file;
    EXPECT_EQ(a.atlas.levels[0], a.font.atlas()) << c.file;
    EXPECT_EQ(a.atlas.levels.back().size(), static_cast<std::size_t>(128 * 128)) << c.file;
    ASSERT_EQ(a.noise.levels.size(), 9u);  // 256 texels a side down to 1
    EXPECT_EQ(a.noise.levels.back().size(), 4u);
  }
}

}  // namespace
}  // namespace patrol
