// Filled shapes for the UI, as triangles in window pixels.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

namespace patrol::layout {

constexpr float kDegreesPerRadian = 57.29577951f;

class ShapeBuilder {
 public:
  explicit ShapeBuilder(std::vector<float>& points) : points_(points) {}
  void triangle(float x0, float y0, float x1, float y1, float x2, float y2) {
    points_.insert(points_.end(), {x0, y0, x1, y1, x2, y2});
  }
  // A ring (a disc when `inner` is 0) round (cx, cy).
  void ring(float cx, float cy, float outer, float inner, int segments = 48) {
    for (int i = 0; i < segments; ++i) {
      float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
      float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(segments);
      float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
      triangle(cx + c0 * outer, cy + s0 * outer, cx + c1 * outer, cy + s1 * outer, cx + c1 * inner,
               cy + s1 * inner);
      if (inner > 0)
        triangle(cx + c0 * outer, cy + s0 * outer, cx + c1 * inner, cy + s1 * inner,
                 cx + c0 * inner, cy + s0 * inner);
    }
  }
  // A convex outline given round a centre in units of `scale`, pointing up (-y) before it is
  // turned clockwise by `degrees`.
  void turned(float cx, float cy, float scale, float degrees, std::initializer_list<float> xy) {
    float a = degrees / kDegreesPerRadian, c = std::cos(a), s = std::sin(a);
    std::vector<float> p(xy);
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
      float x = p[i] * scale, y = p[i + 1] * scale;
      p[i] = cx + x * c - y * s;
      p[i + 1] = cy + x * s + y * c;
    }
    for (std::size_t i = 2; i + 3 < p.size(); i += 2)
      triangle(p[0], p[1], p[i], p[i + 1], p[i + 2], p[i + 3]);
  }

 private:
  std::vector<float>& points_;
};

}  // namespace patrol::layout
