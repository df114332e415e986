/*
 * Measures rendered pixels and the recorded UI layout so that tests can judge what is visible on
 * screen. The region functions clip a UI box to the image and then walk its pixels, and
 * showsButton builds on them to compare a button's recorded fill with what was drawn.
 * textClearOfButtons works from the draw list alone, without pixels. project turns a world point
 * into window coordinates, so that a test knows where to look.
 */
#include "support/ScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"

namespace patrol::test {

namespace {

// Pixels of the box that lie inside the image, as whole pixel bounds.
struct PixelBounds {
  int x0, y0, x1, y1;
};

// Edges are rounded and clamped to the image; x1 and y1 are exclusive. A box wholly outside
// collapses to zero width or height, so the loops over it do nothing.
PixelBounds bounds(const Image& image, const UiBox& box) {
  auto clampX = [&](float v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, image.width);
  };
  auto clampY = [&](float v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, image.height);
  };
  return {clampX(box.x), clampY(box.y), clampX(box.x + box.w), clampY(box.y + box.h)};
}

std::string describe(Rgb c) {
  std::ostringstream out;
  out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return out.str();
}

std::string describe(const UiBox& b) {
  std::ostringstream out;
  out << "[" << b.x << ", " << b.y << " " << b.w << "x" << b.h << "]";
  return out.str();
}

// The button may have been removed since the layout was recorded, so the handle is checked before
// its label is read.
std::string captionOf(const UiHit& hit) {
  const Button* b = hit.button.get();
  return b ? "\"" + b->label + "\" (" + b->gameObject().name() + ")" : "a removed button";
}

}  // namespace

Rgb Image::at(int x, int y) const {
  // Four bytes per pixel, row after row: in an image 100 wide, pixel (3, 2) starts at byte (2 *
  // 100 + 3) * 4 = 812. The caller must keep x and y inside the image.
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2]};
}

Rgb toRgb(Color c) {
  auto channel = [](float v) {
    // Clamped before scaling, so values outside 0..1 stay within 0..255; 0.5 becomes 128.
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

float luminance(Rgb c) {
  // The weights add up to 1, so pure white gives 255 and pure green about 150.
  return 0.3f * static_cast<float>(c.r) + 0.59f * static_cast<float>(c.g) +
         0.11f * static_cast<float>(c.b);
}

int saturation(Rgb c) {
  return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

std::size_t distinctColours(const Image& image, const UiBox& box) {
  PixelBounds b = bounds(image, box);
  std::set<std::uint32_t> seen;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      Rgb c = image.at(x, y);
      // Packs the three channels into one number, so the set counts exact colours: a difference of
      // 1 in one channel makes a new entry.
      seen.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
    }
  return seen.size();
}

double share(const Image& image, const UiBox& box, const std::function<bool(Rgb)>& test) {
  PixelBounds b = bounds(image, box);
  std::size_t all = 0, hits = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      ++all;
      if (test(image.at(x, y))) ++hits;
    }
  return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
}

double meanLuminance(const Image& image, const UiBox& box, const std::function<bool(Rgb)>& which) {
  PixelBounds b = bounds(image, box);
  double sum = 0;
  std::size_t n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      Rgb c = image.at(x, y);
      // Pixels turned down by the filter are left out of the count as well as the sum, so they do
      // not pull the mean down. If none pass, the result is 0.
      if (which && !which(c)) continue;
      sum += luminance(c);
      ++n;
    }
  return n ? sum / static_cast<double>(n) : 0;
}

const UiHit* buttonFor(const UiFrame& ui, std::string_view handler, std::optional<int> arg) {
  // Walks from the back because later buttons are drawn over earlier ones, so the first match is
  // the topmost. Removed buttons are skipped.
  for (auto it = ui.buttons.rbegin(); it != ui.buttons.rend(); ++it) {
    const Button* b = it->button.get();
    if (!b) continue;
    for (const HandlerBinding& binding : b->bindings)
      if (binding.handler == handler && (!arg || binding.arg == arg)) return &*it;
  }
  return nullptr;
}

::testing::AssertionResult showsButton(const Image& image, const UiFrame& ui, const UiHit& hit) {
  // The layout puts a button's fill just before the place it records as the button's order.
  if (hit.order == 0 || hit.order > ui.draws.size())
    return ::testing::AssertionFailure() << captionOf(hit) << " has no fill of its own";
  const UiDraw& fill = ui.draws[hit.order - 1];
  if (fill.kind != UiDraw::Kind::Fill || fill.box.x != hit.box.x || fill.box.y != hit.box.y)
    return ::testing::AssertionFailure() << captionOf(hit) << " has no fill of its own";
  if (fill.color.a < 0.99f)
    return ::testing::AssertionFailure() << captionOf(hit) << " is see-through (alpha "
                                         << fill.color.a << "): the scene behind it would show";
  Rgb own = toRgb(fill.color);
  // The two tolerances leave a gap on purpose: pixels within 6 count as fill and those more than
  // 40 off as caption, while blended edge pixels in between count as neither.
  double filled = share(image, hit.box, [&](Rgb c) { return near(c, own, 6); });
  double caption = share(image, hit.box, [&](Rgb c) { return !near(c, own, 40); });
  const Button* b = hit.button.get();
  bool captioned = b && !b->label.empty();
  // Half the box must show the fill. A labelled button also needs more than 0.4% and less than 50%
  // of its pixels in another colour: less means no caption was drawn, more means something covers
  // it.
  if (filled >= 0.5 && (!captioned || (caption > 0.004 && caption < 0.5)))
    return ::testing::AssertionSuccess();
  // Clamped to the last row and column because at() does no range check and the box may reach past
  // the image.
  Rgb middle =
      image.at(static_cast<int>(std::clamp(hit.box.x + hit.box.w / 2, 0.0f, image.width - 1.0f)),
               static_cast<int>(std::clamp(hit.box.y + hit.box.h / 2, 0.0f, image.height - 1.0f)));
  return ::testing::AssertionFailure()
         << captionOf(hit) << " laid out at " << describe(hit.box) << ": "
         << static_cast<int>(filled * 100) << "% of it shows its colour " << describe(own) << ", "
         << static_cast<int>(caption * 100) << "% looks like its caption; its middle pixel is "
         << describe(middle);
}

::testing::AssertionResult textClearOfButtons(const UiFrame& ui) {
  std::ostringstream problems;
  for (std::size_t i = 0; i < ui.draws.size(); ++i) {
    const UiDraw& d = ui.draws[i];
    if (d.kind != UiDraw::Kind::Text) continue;
    for (const UiHit& hit : ui.buttons) {
      bool ownCaption = hit.box.x == d.box.x && hit.box.y == d.box.y && hit.box.w == d.box.w &&
                        hit.box.h == d.box.h;
      // A button's order is the index just after its fill. With the fill at 4 the order is 5, so
      // text at index 5 or later is drawn on top and passes, while overlapping text at index 3 is
      // reported.
      if (ownCaption || hit.order <= i || !hit.box.overlaps(d.box)) continue;
      problems << "\n  \"" << d.text << "\" " << describe(d.box) << " lies under " << captionOf(hit)
               << " " << describe(hit.box);
    }
  }
  if (problems.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "text hidden by buttons:" << problems.str();
}

std::optional<Vec3> project(const Camera& camera, Vec3 world, int width, int height) {
  const GameObject& eye = camera.gameObject();
  Vec3 d = world - eye.transform().position();
  // Depth is measured along the view direction, not as straight distance. Points at or before the
  // near plane are rejected, which also keeps the divisions below away from zero.
  float z = dot(d, eye.transform().forward());
  if (z <= camera.nearPlane) return std::nullopt;
  // The distance in pixels at which the vertical field of view spans the image height: 720 high at
  // 60 degrees gives 360 / tan(30°), about 624. It serves x as well, since pixels are square.
  float focal = static_cast<float>(height) / 2 /
                std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) / 2 * 3.14159265f / 180);
  float x = dot(d, eye.transform().right()) / z * focal;
  float y = dot(d, eye.transform().up()) / z * focal;
  // Window y grows downwards, hence the minus; z carries the depth in world units, not a pixel
  // value.
  return Vec3{static_cast<float>(width) / 2 + x, static_cast<float>(height) / 2 - y, z};
}

void keepImage(const Image& image, const std::string& name) {
  const char* folder = std::getenv("PATROL_KEEP_SCREENSHOTS");
  if (!folder || !*folder) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  writePng((std::filesystem::path(folder) / (name + ".png")).string(), image.width, image.height,
           image.rgba);
}

bool inCi() {
  const char* ci = std::getenv("CI");
  return ci && (std::string_view(ci) == "true" || std::string_view(ci) == "1");
}

}  // namespace patrol::test
