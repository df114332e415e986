// Looking at rendered frames as a player would: colours in a region, whether a laid-out button
// is what is drawn there, where a world point lands on screen; and the rule for tests that need
// OpenGL.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

namespace patrol {
class Camera;
}

namespace patrol::test {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// RGBA rows, top first, as captureFrame gives them.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  Rgb at(int x, int y) const;
  UiBox whole() const { return {0, 0, static_cast<float>(width), static_cast<float>(height)}; }
};

// A UI colour as it lands on screen (opaque: alpha is ignored).
Rgb toRgb(Color c);
bool near(Rgb a, Rgb b, int tolerance);
float luminance(Rgb c);  // 0..255
int saturation(Rgb c);   // the spread of the channels, 0..255

// Distinct colours among the box's pixels.
std::size_t distinctColours(const Image& image, const UiBox& box);
// The share (0..1) of the box's pixels for which `test` holds; 0 for an empty box.
double share(const Image& image, const UiBox& box, const std::function<bool(Rgb)>& test);
double meanLuminance(const Image& image, const UiBox& box,
                     const std::function<bool(Rgb)>& which = nullptr);

// The laid-out button bound to `handler` (with `arg`, if given), topmost first; nullptr if none.
const UiHit* buttonFor(const UiFrame& ui, std::string_view handler,
                       std::optional<int> arg = std::nullopt);
// The button is drawn where it is laid out: most of its box shows its own opaque fill, not what
// lies behind it or over it, and its caption's pixels are there.
::testing::AssertionResult showsButton(const Image& image, const UiFrame& ui, const UiHit& hit);
// No text (other than a button's own caption) lies under a button drawn after it.
::testing::AssertionResult textClearOfButtons(const UiFrame& ui);

// Where a world point lands in a frame of `width` x `height` seen through `camera`, in window
// pixels; nothing if it is behind the camera.
std::optional<Vec3> project(const Camera& camera, Vec3 world, int width, int height);

// Writes the image as `<name>.png` into the folder $PATROL_KEEP_SCREENSHOTS names, if it is set.
void keepImage(const Image& image, const std::string& name);

// A CI run (CI=true): there every test runs, or fails.
bool inCi();

}  // namespace patrol::test

// For a test that needs OpenGL: where there is none it is skipped, except in CI, where a missing
// OpenGL is a broken machine and the test fails.
#define PATROL_NEED_GL(available, why)                                    \
  do {                                                                    \
    if (!(available)) {                                                   \
      if (::patrol::test::inCi()) FAIL() << "no OpenGL in CI: " << (why); \
      GTEST_SKIP() << "no OpenGL here: " << (why);                        \
    }                                                                     \
  } while (false)
