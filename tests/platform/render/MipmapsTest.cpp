/*
 * Checks the mip levels made on the CPU in three ways. Small hand-worked pictures fix the
 * arithmetic and its rounding, a few sizes fix which sides count as halving evenly, and random
 * pictures are compared with what OpenGL generates in a hidden window. That last test walks down
 * the levels one at a time, collects the differences while the context lives, takes SDL down again
 * and only then judges them. Its verdict counts on Mesa's software renderers alone; elsewhere it
 * skips.
 */
#include "platform/render/Mipmaps.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/render/DriverAllocations.h"
#include "support/ScreenCheck.h"

namespace patrol {
namespace {

using Texels = std::vector<std::uint8_t>;

TEST(Mipmaps, EachTexelAveragesItsPairsSideBySideThenThePairsAboveEachOther) {
  struct Case {
    const char* what;
    int width, height, channels;
    Texels in, out;
  };
  // The channel case in numbers: the first channel's rows give 15 and 35, then 25; the second's
  // give 150 and 25, then 87.5, which rounds up to 88.
  const Case cases[] = {
      // The rows' means first (0 and 2, rounded up from 0.5 and 1.5), then theirs: 2. Averaging
      // the columns first would give 1, and so would the plain mean of the four.
      {"the order of rounding", 2, 2, 1, {0, 1, 0, 3}, {2}},
      {"full and empty", 2, 2, 1, {255, 255, 0, 0}, {128}},
      {"each channel on its own", 2, 2, 2, {10, 200, 20, 100, 30, 0, 40, 50}, {25, 88}},
      {"a row keeps its one row", 4, 1, 1, {0, 1, 9, 8}, {1, 9}},
      {"a column keeps its one column", 1, 4, 1, {0, 1, 9, 8}, {1, 9}},
      {"one texel stays", 1, 1, 3, {7, 8, 9}, {7, 8, 9}},
      {"blocks of four in a 4x2", 4, 2, 1, {0, 0, 100, 100, 0, 0, 100, 100}, {0, 100}},
  };
  // Whole vectors are compared, so a level of the wrong size fails as well as a wrong texel.
  for (const Case& c : cases)
    EXPECT_EQ(nextMipLevel(c.in.data(), c.width, c.height, c.channels), c.out) << c.what;
}

TEST(Mipmaps, OnlyPowerOfTwoSidesHalveEvenly) {
  EXPECT_TRUE(halvesEvenly(1024, 1024));
  EXPECT_TRUE(halvesEvenly(256, 1));
  EXPECT_FALSE(halvesEvenly(256, 144));  // a level card: 9 texels do not halve
  EXPECT_FALSE(halvesEvenly(0, 16));
}

// Screenshots must not change with where the levels are made: on Mesa's renderers the CPU's
// levels are the driver's own, texel for texel, at every level of a picture and of a glyph atlas.
TEST(Mipmaps, TheLevelsAreThoseTheDriverGenerates) {
  // The last argument 0 keeps a video driver the caller has already chosen.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Declared before SDL starts and alive until the test returns, so it spans the driver's start
  // and its teardown.
  DriverAllocations driver;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Attributes apply to windows and contexts created after them, so they come first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* window = SDL_CreateWindow("mip", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  // Copied at once, because the SDL calls in the cleanup could replace the message.
  std::string why = context ? "" : SDL_GetError();
  std::string renderer;
  std::vector<std::string> mismatches;
  if (context) {
    auto fn = [](const char* name) { return SDL_GL_GetProcAddress(name); };
    auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(fn("glGetString"));
    auto genTextures = reinterpret_cast<void (*)(int, unsigned*)>(fn("glGenTextures"));
    auto bindTexture = reinterpret_cast<void (*)(unsigned, unsigned)>(fn("glBindTexture"));
    auto pixelStore = reinterpret_cast<void (*)(unsigned, int)>(fn("glPixelStorei"));
    auto texImage = reinterpret_cast<void (*)(unsigned, int, int, int, int, int, unsigned, unsigned,
                                              const void*)>(fn("glTexImage2D"));
    auto generate = reinterpret_cast<void (*)(unsigned)>(fn("glGenerateMipmap"));
    auto getTexImage =
        reinterpret_cast<void (*)(unsigned, int, unsigned, unsigned, void*)>(fn("glGetTexImage"));
    auto deleteTextures = reinterpret_cast<void (*)(int, const unsigned*)>(fn("glDeleteTextures"));
    // Copied into a string of our own: the driver's text is not to be read once the context is
    // gone.
    renderer = reinterpret_cast<const char*>(getString(0x1F01));  // GL_RENDERER
    constexpr unsigned kTexture2d = 0x0DE1, kRgba = 0x1908, kRgba8 = 0x8058, kRed = 0x1903,
                       kR8 = 0x8229, kUnsignedByte = 0x1401, kUnpack = 0x0CF5, kPack = 0x0D05;
    struct Picture {
      int width, height, channels;
    };
    // A fixed seed gives the same texels on every run, so a mismatch can be reproduced.
    std::mt19937 random(20);
    // The two oblong sizes reach a side of 1 early and go on halving the other: 64x16 passes 4x1
    // and 2x1 before 1x1.
    for (Picture p : {Picture{64, 16, 4}, Picture{16, 64, 4}, Picture{256, 256, 1}}) {
      Texels texels(static_cast<std::size_t>(p.width * p.height * p.channels));
      for (auto& t : texels)
        t = static_cast<std::uint8_t>(random());
      unsigned texture = 0;
      genTextures(1, &texture);
      bindTexture(kTexture2d, texture);
      // Rows are packed without padding in our vectors. OpenGL's default alignment of 4 would pad
      // the one-channel levels 2 and 1 texels wide, and the read-back would overrun the buffer.
      pixelStore(kUnpack, 1);
      pixelStore(kPack, 1);
      const unsigned format = p.channels == 4 ? kRgba : kRed;
      texImage(kTexture2d, 0, static_cast<int>(p.channels == 4 ? kRgba8 : kR8), p.width, p.height,
               0, format, kUnsignedByte, texels.data());
      generate(kTexture2d);
      int w = p.width, h = p.height;
      for (int level = 1; w > 1 || h > 1; ++level) {
        // Takes the size of the level above, so it runs before w and h are halved.
        Texels mine = nextMipLevel(texels.data(), w, h, p.channels);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        Texels theirs(mine.size());
        getTexImage(kTexture2d, level, format, kUnsignedByte, theirs.data());
        if (mine != theirs)
          mismatches.push_back(std::to_string(p.width) + "x" + std::to_string(p.height) +
                               " level " + std::to_string(level));
        // The next level starts from the driver's texels, so one difference is reported at its own
        // level and not again at all those below it.
        texels = theirs;
      }
      deleteTextures(1, &texture);
    }
  }
  // Cleanup stands before the checks because a skip returns from the test at once.
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_GL_ResetAttributes();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  PATROL_NEED_GL(context != nullptr, "no OpenGL 3.3 context: " + why);
  // Other drivers filter in their own ways; the levels only have to be sound there.
  if (renderer.find("llvmpipe") == std::string::npos &&
      renderer.find("softpipe") == std::string::npos)
    GTEST_SKIP() << "levels compared on Mesa's software renderers only, not " << renderer;
  // The message is built only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(mismatches.empty()) << mismatches.front() << " and " << mismatches.size() - 1
                                  << " more differ";
}

}  // namespace
}  // namespace patrol
