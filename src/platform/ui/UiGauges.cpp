// The HUD's dials: the steering wheel, the pointer to the target and the speedometer.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/HudWidgets.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/TargetPointer.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/UiShapes.h"

namespace patrol::layout {

namespace {

// The target pointer turns green within this many degrees of the target.
constexpr float kOnCourseDegrees = 25;
constexpr Color kOnCourse{0.25f, 0.9f, 0.35f, 1};
// The smallest text the HUD draws, in reference pixels (18 px on a phone).
constexpr float kMinTextPixels = 18;

}  // namespace

void UiBuilder::drawWheel(SteeringWheel& wheel, const UiBox& box) {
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

void UiBuilder::drawPointer(const TargetPointer& pointer, const UiBox* rectBox) {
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

void UiBuilder::drawSpeedometer(const Speedometer& meter, const UiBox& box) {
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

void UiBuilder::arc(std::vector<float>& points, float cx, float cy, float outer, float inner,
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

}  // namespace patrol::layout
