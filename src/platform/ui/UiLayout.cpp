#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/HudWidgets.h"
#include "platform/ui/Label.h"
#include "platform/ui/SchemeChoice.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/TargetPointer.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiRect.h"
#include "platform/vehicle/ControlScheme.h"

namespace patrol {

namespace {

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

float luminance(Color c) {
  return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

Color buttonColor(Color base, const Button& button, const UiPointer& pointer) {
  if (pointer.focused == &button && button.interactable() && pointer.pressed != &button &&
      !button.held())
    return luminance(base) < 0.85f ? mix(base, Color{1, 1, 1, base.a}, 0.2f)
                                   : mix(base, Color{0, 0, 0, base.a}, 0.08f);
  if (!button.interactable()) {
    float grey = (base.r + base.g + base.b) / 3.0f * 0.6f + 0.2f;
    Color c = mix(base, Color{grey, grey, grey, base.a}, 0.85f);
    c.a = base.a * 0.55f;
    return c;
  }
  if (pointer.pressed == &button || button.held()) return mix(base, Color{0, 0, 0, base.a}, 0.25f);
  // Hovering lights a button up; one that is white already dims a little instead.
  if (pointer.hovered == &button)
    return luminance(base) < 0.85f ? mix(base, Color{1, 1, 1, base.a}, 0.3f)
                                   : mix(base, Color{0, 0, 0, base.a}, 0.1f);
  return base;
}

constexpr float kDegreesPerRadian = 57.29577951f;
// The target pointer turns green within this many degrees of the target.
constexpr float kOnCourseDegrees = 25;
constexpr Color kOnCourse{0.25f, 0.9f, 0.35f, 1};
// The smallest text the HUD draws, in reference pixels (18 px on a phone).
constexpr float kMinTextPixels = 18;
// The smallest button, either way.
constexpr float kTouchTargetDp = 48;

// Filled shapes, as triangles in window pixels.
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

class Builder {
 public:
  Builder(UiFrame& frame, const UiPointer& pointer) : frame_(frame), pointer_(pointer) {
    canvas_ = {0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)};
    showsWheel_ = frame.controlScheme.get() && frame.controlScheme.get()->showsWheel();
  }

  // `placed`: the box a flowing parent gave this object, in place of its own placement.
  void visit(const GameObject& object, const UiBox* parentBox, const UiBox* placed = nullptr) {
    if (!object.activeInHierarchy() || object.markedForRemoval()) return;
    if (hiddenByScheme(object)) return;
    current_ = &object;
    const UiBox* boxForChildren = parentBox;
    UiBox own;
    auto* rect = object.getComponent<UiRect>();
    auto* tween = object.getComponent<UiTween>();
    if (tween && !tween->enabled()) tween = nullptr;
    const std::size_t firstDraw = frame_.draws.size();
    UiRect tweened;
    if (rect && tween) {
      // The drawing only: a copy of the rectangle, slid and recoloured as the tween stands.
      float p = tween->progress();
      tweened.anchor = rect->anchor;
      tweened.size = rect->size;
      tweened.color = tween->blinkOn() ? tween->blinkColor : rect->color;
      tweened.blocksInput = rect->blocksInput;
      tweened.tall = rect->tall;
      tweened.tallAnchor = rect->tallAnchor;
      tweened.tallOffset = rect->tallOffset;
      tweened.offset = {tween->fromOffset.x + (rect->offset.x - tween->fromOffset.x) * p,
                        tween->fromOffset.y + (rect->offset.y - tween->fromOffset.y) * p, 0};
      tweened.setEnabledQuiet(rect->enabled());
      rect = &tweened;
    }
    if (rect) {
      own = placed ? *placed : place(*rect, parentBox ? *parentBox : canvas_);
      if (auto* button = object.getComponent<Button>(); button && button->enabled() && !placed)
        own = touchSized(own, parentBox ? *parentBox : canvas_);
      boxForChildren = &own;
      drawRect(object, *rect, own);
      if (auto* wheel = object.getComponent<SteeringWheel>(); wheel && wheel->enabled())
        drawWheel(*wheel, own);
      if (auto* stars = object.getComponent<StarRating>();
          stars && stars->enabled() && !(stars->hideWhenLocked && parentLocked(object)))
        drawStars(*stars, own);
      if (auto* icon = object.getComponent<Icon>(); icon && icon->enabled())
        drawIcon(object, *icon, own);
      if (auto* speed = object.getComponent<Speedometer>(); speed && speed->enabled())
        drawSpeedometer(*speed, own);
      if (auto* map = object.getComponent<Minimap>(); map && map->enabled()) drawMinimap(*map, own);
    }
    if (auto* pointer = object.getComponent<TargetPointer>(); pointer && pointer->enabled())
      drawPointer(*pointer, rect ? &own : nullptr);
    if (auto* label = object.getComponent<Label>(); label && label->enabled())
      drawLabel(*label, boxForChildren, onChosen_ || (rect && chosenButton(object)));
    for (std::size_t i = owned_; i < frame_.draws.size(); ++i)
      frame_.draws[i].object = &object;
    owned_ = frame_.draws.size();
    // What a chosen (amber) button holds is drawn dark on it.
    const bool chosenBefore = onChosen_;
    if (rect && chosenButton(object)) onChosen_ = true;
    auto* flow = rect ? object.getComponent<UiFlow>() : nullptr;
    if (flow && flow->enabled()) {
      std::vector<UiBox> boxes = flowChildren(object, *flow, own);
      std::size_t i = 0;
      for (auto& child : object.children()) {
        if (!shownInFlow(*child)) {
          visit(*child, boxForChildren);
          continue;
        }
        visit(*child, boxForChildren, &boxes[i++]);
      }
    } else {
      for (auto& child : object.children())
        visit(*child, boxForChildren);
    }
    onChosen_ = chosenBefore;
    if (tween && tween->fade) {
      float p = tween->progress();
      for (std::size_t i = firstDraw; i < frame_.draws.size(); ++i) {
        frame_.draws[i].color.a *= p;
        frame_.draws[i].outline.a *= p;
        if (p < 1) frame_.draws[i].fadingIn = true;
      }
    }
  }

  // Subtitles lie beneath every panel: the pause panel, a dialog or the transition between two
  // shots covers the line of the shot behind it, as it covers the shot itself.
  void finish() {
    const std::size_t n = subtitles_.size();
    if (n == 0) return;
    frame_.draws.insert(frame_.draws.begin(), std::make_move_iterator(subtitles_.begin()),
                        std::make_move_iterator(subtitles_.end()));
    for (UiHit& h : frame_.buttons)
      h.order += n;
    for (UiBlock& b : frame_.blockers)
      b.order += n;
  }

 private:
  // A button is never smaller than a fingertip, 48 dp either way: a smaller one grows about its
  // centre, staying inside its parent.
  UiBox touchSized(UiBox box, const UiBox& parent) const {
    float least = kTouchTargetDp * dpPixels(frame_.width, frame_.height);
    // What grows past the parent's edge moves back in; a button already outside stays put.
    if (box.w < least) {
      bool inside = box.x >= parent.x - 0.5f && box.x + box.w <= parent.x + parent.w + 0.5f;
      box.x -= (least - box.w) / 2;
      box.w = std::min(least, std::max(parent.w, box.w));
      if (inside) box.x = std::clamp(box.x, parent.x, parent.x + parent.w - box.w);
    }
    if (box.h < least) {
      bool inside = box.y >= parent.y - 0.5f && box.y + box.h <= parent.y + parent.h + 0.5f;
      box.y -= (least - box.h) / 2;
      box.h = std::min(least, std::max(parent.h, box.h));
      if (inside) box.y = std::clamp(box.y, parent.y, parent.y + parent.h - box.h);
    }
    return box;
  }

  bool shownInFlow(const GameObject& child) {
    return child.activeInHierarchy() && !child.markedForRemoval() && !hiddenByScheme(child) &&
           child.getComponent<UiRect>();
  }

  // Rows of the flowing children inside `box`, each child keeping its size.
  std::vector<UiBox> flowChildren(const GameObject& object, const UiFlow& flow, const UiBox& box) {
    std::vector<UiBox> out;
    for (auto& child : object.children())
      if (shownInFlow(*child)) {
        UiBox b = place(*child->getComponent<UiRect>(), box);
        if (auto* button = child->getComponent<Button>(); button && button->enabled())
          b = touchSized(b, box);
        out.push_back(b);
      }
    float gap = flow.spacing * frame_.scale;
    struct Row {
      std::size_t first, end;
      float width, height;
    };
    std::vector<Row> rows;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (!rows.empty() && rows.back().width + gap + out[i].w <= box.w + 0.5f) {
        rows.back().width += gap + out[i].w;
        rows.back().height = std::max(rows.back().height, out[i].h);
        rows.back().end = i + 1;
      } else {
        rows.push_back({i, i + 1, out[i].w, out[i].h});
      }
    }
    float total = 0;
    for (auto& r : rows)
      total += r.height + (&r == &rows.front() ? 0 : gap);
    float y = flow.fromTop ? box.y : box.y + (box.h - total) / 2;
    for (auto& r : rows) {
      float x = box.x + (box.w - r.width) / 2;
      for (std::size_t i = r.first; i < r.end; ++i) {
        out[i].x = x;
        out[i].y = y + (r.height - out[i].h) / 2;
        x += out[i].w + gap;
      }
      y += r.height + gap;
    }
    return out;
  }

  // The wheel scheme swaps the left and right steering buttons for the wheel; any other scheme,
  // or none, keeps the buttons and hides the wheel. Once the player drives with keys or a pad,
  // every touch driving control is put away until the next touch.
  bool hiddenByScheme(const GameObject& object) {
    if (auto* wheel = object.getComponent<SteeringWheel>(); wheel && wheel->enabled())
      return !showsWheel_ || pointer_.touchHidden;
    auto* control = object.getComponent<TouchControl>();
    if (control && control->enabled() && object.activeInHierarchy()) frame_.drivingControls = true;
    if (pointer_.touchHidden && control && control->enabled()) return true;
    return showsWheel_ && control && control->enabled() &&
           (control->action == "left" || control->action == "right");
  }

  void drawWheel(SteeringWheel& wheel, const UiBox& box) {
    frame_.wheels.push_back({box, wheel.refAs(&wheel)});
    UiDraw d{UiDraw::Kind::Shape, box, wheel.color, {}, 0, {}, {}, {}, {}};
    if (wheel.grabbed()) d.color = mix(wheel.color, Color{0, 0, 0, wheel.color.a}, 0.2f);
    ShapeBuilder shape(d.points);
    float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    float r = std::min(box.w, box.h) / 2;
    float rim = r * 0.16f;
    shape.ring(cx, cy, r, r - rim);
    shape.ring(cx, cy, r * 0.2f, 0);
    // The spoke runs from the hub to the rim at the top, so the turn is plain to see.
    shape.turned(cx, cy, r, wheel.degrees(), {-0.07f, 0, 0.07f, 0, 0.07f, -0.9f, -0.07f, -0.9f});
    frame_.draws.push_back(std::move(d));
  }

  void drawPointer(const TargetPointer& pointer, const UiBox* rectBox) {
    auto reading = pointer.read();
    if (!reading) return;
    float s = frame_.scale;
    // Without a rectangle of its own: centred along the top, below where a top banner goes.
    UiBox box = rectBox ? *rectBox : UiBox{frame_.width / 2.0f - 80 * s, 72 * s, 160 * s, 150 * s};
    float textH = std::min(30 * s, box.h * 0.3f);
    float cx = box.x + box.w / 2, cy = box.y + (box.h - textH) / 2;
    float r = std::min(box.w, box.h - textH) / 2;
    UiDraw back{UiDraw::Kind::Shape, box, {0, 0, 0, 0.35f}, {}, 0, {}, {}, {}, {}};
    ShapeBuilder(back.points).ring(cx, cy, r, 0);
    frame_.draws.push_back(std::move(back));
    // Green while the driver heads the right way.
    Color color = std::fabs(reading->degrees) <= kOnCourseDegrees ? kOnCourse : pointer.color;
    UiDraw arrow{UiDraw::Kind::Shape, box, color, {}, 0, {}, {}, {}, {}};
    ShapeBuilder shape(arrow.points);
    shape.turned(cx, cy, r * 0.8f, reading->degrees, {0, -1, 0.62f, -0.1f, -0.62f, -0.1f});
    shape.turned(cx, cy, r * 0.8f, reading->degrees,
                 {-0.24f, -0.12f, 0.24f, -0.12f, 0.24f, 0.8f, -0.24f, 0.8f});
    frame_.draws.push_back(std::move(arrow));
    char text[32];
    std::snprintf(text, sizeof text, "%.0f m", std::round(reading->metres));
    // The distance on a dark plate of its own: over a bright sky or the checkpoint's own gate
    // the bare figures could not be read.
    float plateW = std::min(box.w, textH * 3.6f);
    frame_.draws.push_back({UiDraw::Kind::Fill,
                            {cx - plateW / 2, box.y + box.h - textH, plateW, textH},
                            {0, 0, 0, 0.7f},
                            {},
                            0,
                            {},
                            {},
                            {},
                            {}});
    // White and outlined on it, so it reads over the checkpoint it names or the sky alike.
    UiDraw label{UiDraw::Kind::Text,
                 {box.x, box.y + box.h - textH, box.w, textH},
                 {1, 1, 1, 1},
                 text,
                 std::max(textH * 0.85f, kMinTextPixels * s) * frame_.textScale,
                 HAlign::Center,
                 VAlign::Middle,
                 {},
                 {}};
    label.outline = {0, 0, 0, 0.9f};
    frame_.draws.push_back(std::move(label));
  }

  void drawStars(const StarRating& stars, const UiBox& box) {
    int n = std::clamp(stars.outOf, 1, 5);
    float size = std::min(box.w / static_cast<float>(n), box.h);
    float x0 = box.x + (box.w - size * static_cast<float>(n)) / 2, cy = box.y + box.h / 2;
    UiDraw lit{UiDraw::Kind::Shape, box, stars.color, {}, 0, {}, {}, {}, {}};
    UiDraw dark{UiDraw::Kind::Shape, box, {0.25f, 0.27f, 0.32f, 0.9f}, {}, 0, {}, {}, {}, {}};
    for (int i = 0; i < n; ++i) {
      float cx = x0 + size * (static_cast<float>(i) + 0.5f);
      starShape(i < stars.count ? lit.points : dark.points, cx, cy, size * 0.46f);
    }
    frame_.draws.push_back(std::move(dark));
    frame_.draws.push_back(std::move(lit));
  }

  // Icons are drawn on a 20 x 20 grid centred in the largest square of the box.
  void drawIcon(const GameObject& object, const Icon& icon, const UiBox& box) {
    if (icon.whenLocked && !parentLocked(object)) return;
    float side = std::min(box.w, box.h);
    float u = side / 20, x0 = box.x + (box.w - side) / 2, y0 = box.y + (box.h - side) / 2;
    UiDraw d{UiDraw::Kind::Shape, box, icon.color, {}, 0, {}, {}, {}, {}};
    // On a button drawn as chosen (amber) the picture goes dark, as its caption does.
    if (onChosen_) d.color = {0.1f, 0.1f, 0.1f, icon.color.a};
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
      for (auto [ax, ay, bx, by] :
           {std::array{10.f, 1.f, 10.f, 4.5f}, {2, 4, 4.2f, 6.2f}, {18, 4, 15.8f, 6.2f}})
        shape.turned(x0 + (ax + bx) / 2 * u, y0 + (ay + by) / 2 * u, u,
                     std::atan2(bx - ax, -(by - ay)) * kDegreesPerRadian,
                     {-0.6f, -1.8f, 0.6f, -1.8f, 0.6f, 1.8f, -0.6f, 1.8f});
    } else if (s == "sound" || s == "mute") {
      rect(3, 7.5f, 4, 5);
      shape.triangle(x0 + 6 * u, y0 + 7.5f * u, x0 + 11 * u, y0 + 3 * u, x0 + 11 * u, y0 + 17 * u);
      shape.triangle(x0 + 6 * u, y0 + 7.5f * u, x0 + 11 * u, y0 + 17 * u, x0 + 6 * u,
                     y0 + 12.5f * u);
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
      rect(3, 9.2f, 14, 1.6f);
      rect(9.2f, 10, 1.6f, 7);
    } else if (s == "buttons") {
      rect(2, 7, 5, 6);
      rect(8, 7, 5, 6);
      rect(14, 4, 4, 12);
    } else {
      starShape(d.points, x0 + 10 * u, y0 + 10.5f * u, 9 * u);
    }
    frame_.draws.push_back(std::move(d));
  }

  static void starShape(std::vector<float>& points, float cx, float cy, float r) {
    ShapeBuilder shape(points);
    for (int i = 0; i < 5; ++i) {
      // A point of the star, and the two inner corners either side of it.
      float a = -1.5707963f + 1.2566371f * static_cast<float>(i);
      float inner = r * 0.42f;
      float l = a - 0.6283185f, rr = a + 0.6283185f;
      shape.triangle(cx + std::cos(a) * r, cy + std::sin(a) * r, cx + std::cos(l) * inner,
                     cy + std::sin(l) * inner, cx + std::cos(rr) * inner,
                     cy + std::sin(rr) * inner);
      shape.triangle(cx, cy, cx + std::cos(l) * inner, cy + std::sin(l) * inner,
                     cx + std::cos(rr) * inner, cy + std::sin(rr) * inner);
    }
  }

  void drawSpeedometer(const Speedometer& meter, const UiBox& box) {
    float kmh = meter.kmh();
    if (kmh < 0) return;
    float s = frame_.scale;
    float r = std::min(box.w, box.h) / 2;
    float cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    UiDraw back{UiDraw::Kind::Shape, box, {0, 0, 0, 0.6f}, {}, 0, {}, {}, {}, {}};
    ShapeBuilder(back.points).ring(cx, cy, r, 0);
    frame_.draws.push_back(std::move(back));
    // The dial sweeps 240 degrees, from lower left through the top to lower right.
    float share = std::clamp(kmh / std::max(meter.maxKmh, 1.0f), 0.0f, 1.0f);
    UiDraw scale{UiDraw::Kind::Shape, box, {1, 1, 1, 0.35f}, {}, 0, {}, {}, {}, {}};
    UiDraw lit{UiDraw::Kind::Shape, box, {0.3f, 0.8f, 1, 0.95f}, {}, 0, {}, {}, {}, {}};
    arc(scale.points, cx, cy, r * 0.92f, r * 0.8f, 0, 1);
    if (share > 0) arc(lit.points, cx, cy, r * 0.92f, r * 0.8f, 0, share);
    frame_.draws.push_back(std::move(scale));
    frame_.draws.push_back(std::move(lit));
    UiDraw needle{UiDraw::Kind::Shape, box, {1, 0.35f, 0.2f, 1}, {}, 0, {}, {}, {}, {}};
    ShapeBuilder(needle.points)
        .turned(cx, cy, r, -120 + 240 * share,
                {-0.04f, 0.1f, 0.04f, 0.1f, 0.015f, -0.72f, -0.015f, -0.72f});
    frame_.draws.push_back(std::move(needle));
    char text[16];
    std::snprintf(text, sizeof text, "%.0f", std::floor(kmh + 0.5f));
    float big = std::max(r * 0.42f, kMinTextPixels * s) * frame_.textScale;
    UiDraw number{UiDraw::Kind::Text,
                  {box.x, cy, box.w, r * 0.45f},
                  {1, 1, 1, 1},
                  text,
                  big,
                  HAlign::Center,
                  VAlign::Middle,
                  {},
                  {}};
    number.outline = {0, 0, 0, 0.8f};
    frame_.draws.push_back(std::move(number));
    UiDraw unit{UiDraw::Kind::Text,
                {box.x, cy + r * 0.42f, box.w, r * 0.4f},
                {0.8f, 0.9f, 1, 1},
                "km/h",
                kMinTextPixels * s * frame_.textScale,
                HAlign::Center,
                VAlign::Middle,
                {},
                {}};
    unit.outline = {0, 0, 0, 0.8f};
    frame_.draws.push_back(std::move(unit));
  }

  // A band of the speedometer's 240-degree sweep, from share `from` to `to` of it.
  static void arc(std::vector<float>& points, float cx, float cy, float outer, float inner,
                  float from, float to) {
    ShapeBuilder shape(points);
    int steps = std::max(2, static_cast<int>(40 * (to - from)));
    for (int i = 0; i < steps; ++i) {
      auto at = [&](int k) {
        float t = from + (to - from) * static_cast<float>(k) / static_cast<float>(steps);
        return (150 + 240 * t) / kDegreesPerRadian;  // screen angles: 0 right, 90 down
      };
      float a0 = at(i), a1 = at(i + 1);
      float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
      shape.triangle(cx + c0 * outer, cy + s0 * outer, cx + c1 * outer, cy + s1 * outer,
                     cx + c1 * inner, cy + s1 * inner);
      shape.triangle(cx + c0 * outer, cy + s0 * outer, cx + c1 * inner, cy + s1 * inner,
                     cx + c0 * inner, cy + s0 * inner);
    }
  }

  void drawMinimap(const Minimap& map, const UiBox& box) {
    if (!drivingView(map.driverCamera)) return;
    GameObject& cameraObject = map.driverCamera.get();
    GameObject* rider = cameraObject.parent() ? cameraObject.parent() : &cameraObject;
    Vec3 at = rider->transform().position();
    Vec3 ahead = rider->transform().forward();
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
        if (std::hypot(p.x - at.x, p.z - at.z) > range * 1.5f + std::max(hx, hz)) continue;
        std::vector<float> poly;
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
    float heading = std::atan2(ahead.x, ahead.z) * kDegreesPerRadian;
    ShapeBuilder(me.points).turned(cx, cy, 12 * frame_.scale, heading,
                                   {0, -1, 0.7f, 0.8f, 0, 0.4f, -0.7f, 0.8f});
    frame_.draws.push_back(std::move(me));
  }

  static bool drawnPiece(const Minimap& map, std::string_view name) {
    if (map.pieces.empty()) return true;
    for (const std::string& prefix : map.pieces)
      if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
  }

  // The nearest checkpoint (`checkpoint`) or tagged goal to `from`.
  static const GameObject* findNearest(const Minimap& map, Vec3 from, const GameObject* rider,
                                       bool checkpoint) {
    const GameObject* best = nullptr;
    float bestD = 1e30f;
    auto walk = [&](auto& self, const GameObject& o) -> void {
      if (!o.activeInHierarchy() || o.markedForRemoval() || &o == rider) return;
      bool match = false;
      if (checkpoint) {
        for (auto& c : o.components())
          if (c->enabled() && std::find(map.targetKinds.begin(), map.targetKinds.end(),
                                        c->kind()) != map.targetKinds.end())
            match = true;
      } else {
        match = std::find(map.targetTags.begin(), map.targetTags.end(), o.tag()) !=
                map.targetTags.end();
      }
      if (match) {
        Vec3 p = o.transform().position();
        float d = std::hypot(p.x - from.x, p.z - from.z);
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

  // Appends the convex polygon `poly` (x, y pairs), clipped to `box`, as triangles.
  static void fillClipped(std::vector<float>& points, std::vector<float> poly, const UiBox& box) {
    auto clip = [&](auto inside, auto cross) {
      std::vector<float> out;
      std::size_t n = poly.size() / 2;
      for (std::size_t i = 0; i < n; ++i) {
        float ax = poly[2 * i], ay = poly[2 * i + 1];
        float bx = poly[2 * ((i + 1) % n)], by = poly[2 * ((i + 1) % n) + 1];
        bool ain = inside(ax, ay), bin = inside(bx, by);
        if (ain) out.insert(out.end(), {ax, ay});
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
    for (std::size_t i = 2; i + 3 < poly.size(); i += 2)
      shape.triangle(poly[0], poly[1], poly[i], poly[i + 1], poly[i + 2], poly[i + 3]);
  }

  UiBox place(const UiRect& rect, const UiBox& parent) const {
    float s = frame_.scale;
    float w = rect.size.x > 0 ? rect.size.x * s : std::max(0.0f, parent.w + rect.size.x * s);
    float h = rect.size.y > 0 ? rect.size.y * s : std::max(0.0f, parent.h + rect.size.y * s);
    // Never wider or taller than the parent (a dialog on a phone held upright), and kept inside
    // it where an offset would push a box partly past its edge.
    w = std::min(w, parent.w);
    h = std::min(h, parent.h);
    bool upright = rect.tall && frame_.height > frame_.width;
    Vec3 anchor = upright ? rect.tallAnchor : rect.anchor;
    Vec3 offset = upright ? rect.tallOffset : rect.offset;
    float ax = anchor.x, ay = anchor.y;
    float x = parent.x + ax * parent.w - ax * w + offset.x * s;
    float y = parent.y + ay * parent.h - ay * h + offset.y * s;
    // One wholly outside is left there: put out of sight on purpose, or a slip `check` reports.
    UiBox box{x, y, w, h};
    if (!box.overlaps(parent)) return box;
    box.x = std::clamp(x, parent.x, parent.x + parent.w - w);
    box.y = std::clamp(y, parent.y, parent.y + parent.h - h);
    return box;
  }

  void drawRect(const GameObject& object, const UiRect& rect, const UiBox& box) {
    auto* button = object.getComponent<Button>();
    bool buttonLive = button && button->enabled();
    if (rect.enabled()) {
      Color c = rect.color;
      std::string image;
      if (auto* sprite = object.getComponent<Sprite>(); sprite && sprite->enabled()) {
        c = {c.r * sprite->color.r, c.g * sprite->color.g, c.b * sprite->color.b,
             c.a * sprite->color.a};
        image = sprite->image;
      }
      const bool chosen = buttonLive && isChosenScheme(object);
      if (chosen) c = kChosenColor;
      if (buttonLive) c = buttonColor(c, *button, pointer_);
      if (c.a > 0)
        frame_.draws.push_back({UiDraw::Kind::Fill, box, c, {}, 0, {}, {}, {}, std::move(image)});
      if (chosen) outline(box);
      if (!button && c.a > 0.05f && rect.blocksInput)
        frame_.blockers.push_back({box, frame_.draws.size(), object.name()});
    }
    if (buttonLive) {
      if (pointer_.focused == button) drawFocus(box);
      frame_.buttons.push_back({box, button->refAs(button), frame_.draws.size()});
      // A button's own caption, unless the object carries a Label of its own.
      if (!button->label.empty() && !object.getComponent<Label>()) {
        Color base = isChosenScheme(object) ? kChosenColor : rect.color;
        Color text = luminance(base) > 0.55f ? Color{0.1f, 0.1f, 0.1f, 1} : Color{1, 1, 1, 1};
        if (!button->interactable()) text.a = 0.5f;
        frame_.draws.push_back({UiDraw::Kind::Text,
                                box,
                                text,
                                button->label,
                                std::min(28 * frame_.scale, box.h * 0.6f) * frame_.textScale,
                                HAlign::Center,
                                VAlign::Middle,
                                {},
                                {}});
      }
    }
  }

  // A ring round the button that has the keyboard and gamepad focus.
  void drawFocus(const UiBox& box) {
    float t = std::max(3.0f, 4 * frame_.scale);
    Color c{0.35f, 0.85f, 1, 1};
    for (UiBox edge : {UiBox{box.x - t, box.y - t, box.w + 2 * t, t},
                       UiBox{box.x - t, box.y + box.h, box.w + 2 * t, t},
                       UiBox{box.x - t, box.y, t, box.h}, UiBox{box.x + box.w, box.y, t, box.h}})
      frame_.draws.push_back({UiDraw::Kind::Fill, edge, c, {}, 0, {}, {}, {}, {}});
  }

  // The selected one of a choice of control schemes: amber with a white frame.
  static constexpr Color kChosenColor{0.98f, 0.76f, 0.15f, 1};

  bool chosenButton(const GameObject& object) const {
    auto* button = object.getComponent<Button>();
    return button && button->enabled() && isChosenScheme(object);
  }

  bool isChosenScheme(const GameObject& object) const {
    if (auto* button = object.getComponent<Button>(); button && button->selected) return true;
    auto* choice = object.getComponent<SchemeChoice>();
    ControlScheme* scheme = frame_.controlScheme.get();
    return choice && choice->enabled() && scheme && scheme->scheme() == choice->scheme;
  }

  void outline(const UiBox& b) {
    float t = std::max(2.0f, 4 * frame_.scale);
    for (UiBox edge :
         {UiBox{b.x - t, b.y - t, b.w + 2 * t, t}, UiBox{b.x - t, b.y + b.h, b.w + 2 * t, t},
          UiBox{b.x - t, b.y, t, b.h}, UiBox{b.x + b.w, b.y, t, b.h}})
      frame_.draws.push_back({UiDraw::Kind::Fill, edge, {1, 1, 1, 1}, {}, 0, {}, {}, {}, {}});
  }

  // `onChosen`: the label of a button drawn as chosen (amber), kept dark to be read on it.
  void drawLabel(const Label& label, const UiBox* box, bool onChosen = false) {
    if (label.text.empty()) return;
    UiDraw d{UiDraw::Kind::Text,
             {},
             label.color,
             label.text,
             label.size * frame_.scale * frame_.textScale,
             HAlign::Center,
             VAlign::Middle,
             {},
             {}};
    parseAlignment(label.alignment, d.halign, d.valign);
    if (onChosen) d.color = {0.1f, 0.1f, 0.1f, label.color.a};
    if (box) {
      d.box = *box;
      frame_.draws.push_back(std::move(d));
      return;
    }
    // A subtitle: a dark strip along the bottom, the line kept readable on it.
    float s = frame_.scale;
    // Two shots speaking at once stack their lines rather than print over each other.
    float rise = static_cast<float>(subtitles_.size() / 2) * 110 * s;
    UiBox strip{frame_.width * 0.12f, frame_.height - 130 * s - rise, frame_.width * 0.76f,
                100 * s};
    subtitles_.push_back({UiDraw::Kind::Fill, strip, {0, 0, 0, 0.55f}, {}, 0, {}, {}, {}, {}});
    d.box = {strip.x + 16 * s, strip.y, strip.w - 32 * s, strip.h};
    d.halign = HAlign::Center;
    d.valign = VAlign::Middle;
    if (luminance(d.color) < 0.45f) d.color = {1, 1, 1, label.color.a};
    d.object = current_;
    subtitles_.push_back(std::move(d));
  }

  UiFrame& frame_;
  const UiPointer& pointer_;
  const GameObject* current_ = nullptr;  // the object being laid out
  std::size_t owned_ = 0;                // draws before this one have their object set
  UiBox canvas_;
  bool showsWheel_ = false;
  bool onChosen_ = false;  // inside a button drawn as chosen
  std::vector<UiDraw> subtitles_;
};

}  // namespace

float canvasScale(int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  // By the short side: fitting the whole 1280 x 720 canvas instead would shrink every control
  // of a phone held upright to little over half its size.
  return static_cast<float>(std::min(width, height)) / kCanvasShortSide;
}

float dpPixels(int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  return static_cast<float>(std::min(width, height)) / 360.0f;
}

float textScaleSetting(const Runtime& runtime) {
  const SettingsStore& store = runtime.settingsStore();
  if (!store.hasKey(kTextSizeKey)) return 1;
  int percent = store.getInt(kTextSizeKey);
  // The settings screen writes 100..150; anything else was not written by it.
  return percent >= 100 && percent <= 150 ? static_cast<float>(percent) / 100.0f : 1.0f;
}

void parseAlignment(std::string_view text, HAlign& h, VAlign& v) {
  h = HAlign::Center;
  v = VAlign::Middle;
  if (text.find("left") != std::string_view::npos) h = HAlign::Left;
  if (text.find("right") != std::string_view::npos) h = HAlign::Right;
  if (text.find("top") != std::string_view::npos || text.find("upper") != std::string_view::npos)
    v = VAlign::Top;
  if (text.find("bottom") != std::string_view::npos || text.find("lower") != std::string_view::npos)
    v = VAlign::Bottom;
}

UiFrame layoutUi(const Runtime& runtime, int width, int height, const UiPointer& pointer) {
  UiFrame frame;
  frame.width = width;
  frame.height = height;
  frame.scale = canvasScale(width, height);
  frame.textScale = textScaleSetting(runtime);
  if (ControlScheme* scheme = findControlScheme(runtime))
    frame.controlScheme = scheme->refAs(scheme);
  Builder builder(frame, pointer);
  if (Scene* scene = runtime.scene())
    for (auto& root : scene->roots())
      builder.visit(*root, nullptr);
  for (auto& root : runtime.persistentObjects())
    builder.visit(*root, nullptr);
  builder.finish();
  return frame;
}

Button* UiFrame::hit(float x, float y) const {
  Button* top = nullptr;
  std::size_t topOrder = 0;
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    Button* b = it->button.get();
    if (!b || !b->isActiveAndEnabled() || !b->interactable() || !it->box.contains(x, y)) continue;
    top = b;
    topOrder = it->order;
    break;
  }
  if (!top) return nullptr;
  for (const UiBlock& block : blockers)
    if (block.order > topOrder && block.box.contains(x, y)) return nullptr;
  return top;
}

std::string UiFrame::coverAt(float x, float y, std::size_t order) const {
  // The topmost of what lies above: buttons and panels, by drawing order.
  std::string top;
  std::size_t topOrder = order;
  for (const UiHit& h : buttons) {
    Button* b = h.button.get();
    if (b && h.order > topOrder && b->isActiveAndEnabled() && b->interactable() &&
        h.box.contains(x, y)) {
      top = b->gameObject().name();
      topOrder = h.order;
    }
  }
  for (const UiBlock& block : blockers)
    if (block.order > topOrder && block.box.contains(x, y)) {
      top = block.object;
      topOrder = block.order;
    }
  return top;
}

UiPressPoint pressPoint(const UiFrame& frame, const Button& button) {
  UiPressPoint out;
  const UiHit* own = nullptr;
  for (const UiHit& h : frame.buttons)
    if (h.button.get() == &button) own = &h;
  if (!button.isActiveAndEnabled() || !own) {
    out.why = "is not on screen (hidden, or it has no rectangle)";
    return out;
  }
  if (!button.interactable()) {
    out.why = "is not interactable";
    return out;
  }
  const UiBox& b = own->box;
  UiBox window{0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)};
  if (!b.overlaps(window) || b.w <= 0 || b.h <= 0) {
    out.why = "is off screen";
    return out;
  }
  // The centre first, then a grid: a player presses whatever part of it shows.
  constexpr int kAcross = 9, kDown = 5;
  std::vector<std::pair<float, float>> points{{b.x + b.w / 2, b.y + b.h / 2}};
  for (int j = 0; j < kDown; ++j)
    for (int i = 0; i < kAcross; ++i)
      points.push_back({b.x + b.w * (static_cast<float>(i) + 0.5f) / kAcross,
                        b.y + b.h * (static_cast<float>(j) + 0.5f) / kDown});
  for (auto [x, y] : points)
    if (window.contains(x, y) && frame.hit(x, y) == &button) {
      out.found = true;
      out.x = x;
      out.y = y;
      return out;
    }
  float cx = std::clamp(b.x + b.w / 2, 0.0f, window.w - 1),
        cy = std::clamp(b.y + b.h / 2, 0.0f, window.h - 1);
  std::string cover = frame.coverAt(cx, cy, own->order);
  out.why = cover.empty() ? "is covered" : "is covered by \"" + cover + "\"";
  return out;
}

bool UiWheel::contains(float x, float y) const {
  float r = std::min(box.w, box.h) / 2;
  return std::hypot(x - (box.x + box.w / 2), y - (box.y + box.h / 2)) <= r;
}

const UiWheel* UiFrame::wheelAt(float x, float y) const {
  for (auto it = wheels.rbegin(); it != wheels.rend(); ++it) {
    SteeringWheel* w = it->wheel.get();
    if (w && w->isActiveAndEnabled() && it->contains(x, y)) return &*it;
  }
  return nullptr;
}

ControlScheme* findControlScheme(const Runtime& runtime) {
  ControlScheme* found = nullptr;
  auto search = [&](auto& self, const GameObject& o) -> void {
    if (found || !o.activeInHierarchy() || o.markedForRemoval()) return;
    if (auto* scheme = o.getComponent<ControlScheme>()) {
      found = scheme;
      return;
    }
    for (auto& child : o.children())
      self(self, *child);
  };
  if (Scene* scene = runtime.scene())
    for (auto& root : scene->roots())
      search(search, *root);
  for (auto& root : runtime.persistentObjects())
    search(search, *root);
  return found;
}

Button* UiFrame::nextFocus(const Button* from, int dx, int dy) const {
  auto centre = [](const UiBox& b) { return std::pair{b.x + b.w / 2, b.y + b.h / 2}; };
  const UiHit* current = nullptr;
  std::vector<const UiHit*> reachable;
  for (const UiHit& h : buttons) {
    Button* b = h.button.get();
    if (!b) continue;
    auto [cx, cy] = centre(h.box);
    if (hit(cx, cy) != b) continue;  // greyed, covered or off screen
    if (b == from) current = &h;
    reachable.push_back(&h);
  }
  if (reachable.empty()) return nullptr;
  if (!current) {
    const UiHit* best = reachable.front();
    for (const UiHit* h : reachable)
      if (h->box.y < best->box.y - 1 ||
          (std::fabs(h->box.y - best->box.y) <= 1 && h->box.x < best->box.x))
        best = h;
    return best->button.get();
  }
  auto [fx, fy] = centre(current->box);
  const UiHit* best = nullptr;
  float bestScore = 0;
  for (const UiHit* h : reachable) {
    if (h == current) continue;
    auto [hx, hy] = centre(h->box);
    float ax = hx - fx, ay = hy - fy;
    float along = ax * static_cast<float>(dx) + ay * static_cast<float>(dy);
    if (along <= 1) continue;
    float across = std::fabs(ax * static_cast<float>(dy) - ay * static_cast<float>(dx));
    float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = h;
      bestScore = score;
    }
  }
  return best ? best->button.get() : const_cast<Button*>(from);
}

Button* UiFrame::buttonForHandler(std::string_view handler) const {
  for (auto& hitEntry : buttons) {
    Button* b = hitEntry.button.get();
    if (!b || !b->isActiveAndEnabled() || !b->interactable()) continue;
    for (auto& binding : b->bindings) {
      std::string_view name = binding.handler;
      auto dot = name.rfind('.');
      if (dot != std::string_view::npos && name.substr(dot + 1) == handler) return b;
    }
  }
  return nullptr;
}

}  // namespace patrol
