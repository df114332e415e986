// The HUD's pictures drawn as shapes: star ratings and icons.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/HudWidgets.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiShapes.h"

namespace patrol::layout {

// Splits the row into n square cells as large as fit and centres them in the box. With a 200 x 30
// box and three stars, a cell is 30 wide and the row starts 55 in, so the centres lie at 70, 100
// and 130.
void UiBuilder::drawStars(const StarRating& stars, const UiBox& box) {
  int n = std::clamp(stars.outOf, 1, 5);
  float size = std::min(box.w / static_cast<float>(n), box.h);
  float x0 = box.x + (box.w - size * static_cast<float>(n)) / 2, cy = box.y + box.h / 2;
  UiDraw lit{UiDraw::Kind::Shape, box, stars.color, {}, 0, {}, {}, {}, {}};
  UiDraw dark{UiDraw::Kind::Shape, box, {0.25f, 0.27f, 0.32f, 0.9f}, {}, 0, {}, {}, {}, {}};
  for (int i = 0; i < n; ++i) {
    float cx = x0 + size * (static_cast<float>(i) + 0.5f);
    // The count needs no clamp: zero or less leaves the row dark, and a count above n lights it
    // all.
    starShape(i < stars.count ? lit.points : dark.points, cx, cy, size * 0.46f);
  }
  // A draw carries one colour, so the row takes two, each pushed even when it holds no points.
  frame_.draws.push_back(std::move(dark));
  frame_.draws.push_back(std::move(lit));
}

void UiBuilder::drawIcon(const GameObject& object, const Icon& icon, const UiBox& box) {
  if (icon.whenLocked && !parentLocked(object)) return;
  float side = std::min(box.w, box.h);
  // Icons are written on a 20 x 20 grid centred in the box: a 100 x 60 box gives a unit of 3
  // pixels and a left edge 20 in.
  float u = side / 20, x0 = box.x + (box.w - side) / 2, y0 = box.y + (box.h - side) / 2;
  UiDraw d{UiDraw::Kind::Shape, box, icon.color, {}, 0, {}, {}, {}, {}};
  // On a button drawn as chosen (amber) the picture goes dark, as its caption does.
  if (onChosen_) d.color = {0.1f, 0.1f, 0.1f, icon.color.a};
  // The builder writes into d.points by reference, so d may be moved into the frame only after the
  // last shape is added.
  ShapeBuilder shape(d.points);
  auto rect = [&](float x, float y, float w, float h) {
    float ax = x0 + x * u, ay = y0 + y * u, bx = ax + w * u, by = ay + h * u;
    shape.triangle(ax, ay, bx, ay, bx, by);
    shape.triangle(ax, ay, bx, by, ax, by);
  };
  auto ring = [&](float cx, float cy, float outer, float inner) {
    shape.ring(x0 + cx * u, y0 + cy * u, outer * u, inner * u, 32);
  };
  const std::string& s = icon.shape;
  if (s == "lock") {
    rect(4, 9, 12, 9);          // the body
    ring(10, 9, 5, 3.2f);       // the shackle (its lower half hides in the body)
    rect(4.8f, 9, 1.8f, 0.1f);  // keep the shackle's legs joined to the body
    // The keyhole has its own colour and so its own draw, pushed after the body to lie over it.
    UiDraw hole{UiDraw::Kind::Shape, box, {0, 0, 0, 0.55f}, {}, 0, {}, {}, {}, {}};
    ShapeBuilder(hole.points).ring(x0 + 10 * u, y0 + 12.8f * u, 1.4f * u, 0, 16);
    frame_.draws.push_back(std::move(d));
    frame_.draws.push_back(std::move(hole));
    return;
  }
  if (s == "pause") {
    rect(5, 4, 3.5f, 12);
    rect(11.5f, 4, 3.5f, 12);
  } else if (s == "siren") {
    rect(4, 15, 12, 2.5f);                                  // the base
    shape.ring(x0 + 10 * u, y0 + 12 * u, 5.5f * u, 0, 32);  // the dome
    rect(4.5f, 12, 11, 3);                                  // its flat bottom
    // Each ray is a bar 3.6 units long centred between its two end points. The negated y turns the
    // downward screen axis into a clockwise angle from up: (2, 4) to (4.2, 6.2) gives 135 degrees.
    for (auto [ax, ay, bx, by] :
         {std::array{10.f, 1.f, 10.f, 4.5f}, {2, 4, 4.2f, 6.2f}, {18, 4, 15.8f, 6.2f}})
      shape.turned(x0 + (ax + bx) / 2 * u, y0 + (ay + by) / 2 * u, u,
                   std::atan2(bx - ax, -(by - ay)) * kDegreesPerRadian,
                   {-0.6f, -1.8f, 0.6f, -1.8f, 0.6f, 1.8f, -0.6f, 1.8f});
  } else if (s == "sound" || s == "mute") {
    rect(3, 7.5f, 4, 5);
    // The cone is a four-sided outline cut along its diagonal into two triangles.
    shape.triangle(x0 + 6 * u, y0 + 7.5f * u, x0 + 11 * u, y0 + 3 * u, x0 + 11 * u, y0 + 17 * u);
    shape.triangle(x0 + 6 * u, y0 + 7.5f * u, x0 + 11 * u, y0 + 17 * u, x0 + 6 * u, y0 + 12.5f * u);
    if (s == "sound") {
      rect(13, 8, 1.6f, 4);
      rect(16, 6, 1.6f, 8);
    } else {
      shape.turned(x0 + 15.5f * u, y0 + 10 * u, u, 45, {-0.8f, -4, 0.8f, -4, 0.8f, 4, -0.8f, 4});
      shape.turned(x0 + 15.5f * u, y0 + 10 * u, u, -45, {-0.8f, -4, 0.8f, -4, 0.8f, 4, -0.8f, 4});
    }
  } else if (s == "steering") {
    ring(10, 10, 8, 6.2f);
    ring(10, 10, 2, 0);
    // The spokes run past the rim's inner edge, 6.2 units from the centre, so no gap shows.
    rect(3, 9.2f, 14, 1.6f);
    rect(9.2f, 10, 1.6f, 7);
  } else if (s == "buttons") {
    rect(2, 7, 5, 6);
    rect(8, 7, 5, 6);
    rect(14, 4, 4, 12);
  } else {
    // Any other name, an empty one included, draws a star.
    starShape(d.points, x0 + 10 * u, y0 + 10.5f * u, 9 * u);
  }
  frame_.draws.push_back(std::move(d));
}

void UiBuilder::starShape(std::vector<float>& points, float cx, float cy, float r) {
  ShapeBuilder shape(points);
  for (int i = 0; i < 5; ++i) {
    // A point of the star, and the two inner corners either side of it.
    float a = -1.5707963f + 1.2566371f * static_cast<float>(i);
    float inner = r * 0.42f;
    // The inner corners sit 36 degrees either side of a tip, and tips are 72 apart, so neighbours
    // share a corner. The first tip is at -90 degrees, which is up because y grows downwards.
    float l = a - 0.6283185f, rr = a + 0.6283185f;
    shape.triangle(cx + std::cos(a) * r, cy + std::sin(a) * r, cx + std::cos(l) * inner,
                   cy + std::sin(l) * inner, cx + std::cos(rr) * inner, cy + std::sin(rr) * inner);
    shape.triangle(cx, cy, cx + std::cos(l) * inner, cy + std::sin(l) * inner,
                   cx + std::cos(rr) * inner, cy + std::sin(rr) * inner);
  }
}

}  // namespace patrol::layout
