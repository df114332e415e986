// The minimap: the roads round the driver, the next checkpoint and the goal.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/HudWidgets.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiShapes.h"

namespace patrol::layout {

// Draws from back to front: panel, roads, checkpoint, goal, driver. The map stays north up with
// the driver at its centre, so the arrow turns and the roads do not.
void UiBuilder::drawMinimap(const Minimap& map, const UiBox& box) {
  if (!drivingView(map.driverCamera)) return;
  GameObject& cameraObject = map.driverCamera.get();
  // The position and heading come from the camera's parent, or from the camera itself when it has
  // none.
  GameObject* rider = cameraObject.parent() ? cameraObject.parent() : &cameraObject;
  Vec3 at = rider->transform().position();
  Vec3 ahead = rider->transform().forward();
  // The floor of 1 keeps the division below from meeting zero. The range reaches the nearer edges:
  // in a 200 x 200 box with range 100, a point 30 east and 40 north lands 30 right of and 40 above
  // the centre.
  float range = std::max(map.range, 1.0f);
  float half = std::min(box.w, box.h) / 2;
  float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
  float perMetre = half / range;
  // North (+z) up, east (+x) right.
  auto toScreen = [&](float x, float z, float& sx, float& sy) {
    sx = cx + (x - at.x) * perMetre;
    sy = cy - (z - at.z) * perMetre;
  };
  UiDraw back{UiDraw::Kind::Fill, box, {0.05f, 0.08f, 0.1f, 0.7f}, {}, 0, {}, {}, {}, {}};
  frame_.draws.push_back(std::move(back));
  UiDraw roads{UiDraw::Kind::Shape, box, {0.75f, 0.78f, 0.8f, 0.9f}, {}, 0, {}, {}, {}, {}};
  for (const std::string& path : map.roads) {
    GameObject* group = map.runtime().find(path);
    if (!group) continue;
    for (auto& piece : group->children()) {
      if (!piece->activeInHierarchy() || !drawnPiece(map, piece->name())) continue;
      const Transform& t = piece->transform();
      Vec3 p = t.position(), sc = t.lossyScale();
      Vec3 right = t.right(), fwd = t.forward();
      float hx = sc.x / 2, hz = sc.z / 2;
      // Skips pieces too far off to show. The corners of a square map lie about 1.41 ranges out,
      // hence 1.5, and the longer half size keeps a long piece whose centre is beyond that: at
      // range 100, an 80 long piece stays up to 190 away.
      if (std::hypot(p.x - at.x, p.z - at.z) > range * 1.5f + std::max(hx, hz)) continue;
      std::vector<float> poly;
      // The corners go round the outline in order, as fillClipped needs; another order would make
      // the shape cross itself.
      for (auto [u, v] : {std::pair{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}}) {
        float sx = 0, sy = 0;
        toScreen(p.x + right.x * hx * u + fwd.x * hz * v, p.z + right.z * hx * u + fwd.z * hz * v,
                 sx, sy);
        poly.insert(poly.end(), {sx, sy});
      }
      fillClipped(roads.points, poly, box);
    }
  }
  frame_.draws.push_back(std::move(roads));
  // The next checkpoint and the goal, pinned to the edge when out of range.
  auto dot = [&](const GameObject* target, Color c) {
    if (!target) return;
    Vec3 p = target->transform().position();
    float sx = 0, sy = 0;
    toScreen(p.x, p.z, sx, sy);
    // The box must be at least twice this inset each way, since std::clamp needs its low bound not
    // to exceed the high one.
    float inset = 6 * frame_.scale;
    sx = std::clamp(sx, box.x + inset, box.x + box.w - inset);
    sy = std::clamp(sy, box.y + inset, box.y + box.h - inset);
    UiDraw d{UiDraw::Kind::Shape, box, c, {}, 0, {}, {}, {}, {}};
    ShapeBuilder(d.points).ring(sx, sy, 7 * frame_.scale, 0, 16);
    frame_.draws.push_back(std::move(d));
  };
  dot(findNearest(map, at, rider, true), {1, 1, 1, 1});
  dot(findNearest(map, at, rider, false), {1, 0.25f, 0.2f, 1});
  UiDraw me{UiDraw::Kind::Shape, box, {0.3f, 0.7f, 1, 1}, {}, 0, {}, {}, {}, {}};
  // Taking x before z measures clockwise from north: facing east (+x) gives 90, which turns the
  // arrow to the right.
  float heading = std::atan2(ahead.x, ahead.z) * kDegreesPerRadian;
  // The notch at (0, 0.4) makes this outline concave. It still fills correctly because the
  // triangles fan out from the tip, which comes first.
  ShapeBuilder(me.points).turned(cx, cy, 12 * frame_.scale, heading,
                                 {0, -1, 0.7f, 0.8f, 0, 0.4f, -0.7f, 0.8f});
  frame_.draws.push_back(std::move(me));
}

bool UiBuilder::drawnPiece(const Minimap& map, std::string_view name) {
  // An empty list lets every piece through; otherwise the name must start with one of the
  // prefixes.
  if (map.pieces.empty()) return true;
  for (const std::string& prefix : map.pieces)
    if (name.substr(0, prefix.size()) == prefix) return true;
  return false;
}

// Walks the current scene's trees and measures distance on the ground, ignoring height. Returns
// nullptr when nothing matches.
const GameObject* UiBuilder::findNearest(const Minimap& map, Vec3 from, const GameObject* rider,
                                         bool checkpoint) {
  const GameObject* best = nullptr;
  float bestD = 1e30f;
  auto walk = [&](auto& self, const GameObject& o) -> void {
    // Returning here skips the children too, so nothing carried by the rider can be its own
    // target.
    if (!o.activeInHierarchy() || o.markedForRemoval() || &o == rider) return;
    bool match = false;
    if (checkpoint) {
      for (auto& c : o.components())
        if (c->enabled() && std::find(map.targetKinds.begin(), map.targetKinds.end(), c->kind()) !=
                                map.targetKinds.end())
          match = true;
    } else {
      match =
          std::find(map.targetTags.begin(), map.targetTags.end(), o.tag()) != map.targetTags.end();
    }
    if (match) {
      Vec3 p = o.transform().position();
      float d = std::hypot(p.x - from.x, p.z - from.z);
      // The strict comparison keeps the first found of two equally near objects.
      if (d < bestD) {
        bestD = d;
        best = &o;
      }
    }
    for (auto& child : o.children())
      self(self, *child);
  };
  if (Scene* scene = map.runtime().scene())
    for (auto& root : scene->roots())
      walk(walk, *root);
  return best;
}

// Cuts the polygon against the box's four sides in turn, each pass working on what the last one
// left, then fills the rest. The outline must be convex.
void UiBuilder::fillClipped(std::vector<float>& points, std::vector<float> poly, const UiBox& box) {
  auto clip = [&](auto inside, auto cross) {
    std::vector<float> out;
    std::size_t n = poly.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
      float ax = poly[2 * i], ay = poly[2 * i + 1];
      float bx = poly[2 * ((i + 1) % n)], by = poly[2 * ((i + 1) % n) + 1];
      bool ain = inside(ax, ay), bin = inside(bx, by);
      if (ain) out.insert(out.end(), {ax, ay});
      // The ends lie on different sides of the line here, so the divisor in cross cannot be zero.
      // An edge from x = -10 to 30 cut at 0 gives t = 0.25.
      if (ain != bin) {
        float t = cross(ax, ay, bx, by);
        out.insert(out.end(), {ax + (bx - ax) * t, ay + (by - ay) * t});
      }
    }
    poly = std::move(out);
  };
  float x0 = box.x, x1 = box.x + box.w, y0 = box.y, y1 = box.y + box.h;
  clip([&](float x, float) { return x >= x0; },
       [&](float ax, float, float bx, float) { return (x0 - ax) / (bx - ax); });
  clip([&](float x, float) { return x <= x1; },
       [&](float ax, float, float bx, float) { return (x1 - ax) / (bx - ax); });
  clip([&](float, float y) { return y >= y0; },
       [&](float, float ay, float, float by) { return (y0 - ay) / (by - ay); });
  clip([&](float, float y) { return y <= y1; },
       [&](float, float ay, float, float by) { return (y1 - ay) / (by - ay); });
  ShapeBuilder shape(points);
  // A convex outline can be fanned from its first corner; one clipped away to nothing adds no
  // triangles.
  for (std::size_t i = 2; i + 3 < poly.size(); i += 2)
    shape.triangle(poly[0], poly[1], poly[i], poly[i + 1], poly[i + 2], poly[i + 3]);
}

}  // namespace patrol::layout
