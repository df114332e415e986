#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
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

  void visit(const GameObject& object, const UiBox* parentBox) {
    if (!object.activeInHierarchy() || object.markedForRemoval()) return;
    if (hiddenByScheme(object)) return;
    current_ = &object;
    const UiBox* boxForChildren = parentBox;
    UiBox own;
    auto* rect = object.getComponent<UiRect>();
    if (rect) {
      own = place(*rect, parentBox ? *parentBox : canvas_);
      boxForChildren = &own;
      drawRect(object, *rect, own);
      if (auto* wheel = object.getComponent<SteeringWheel>(); wheel && wheel->enabled())
        drawWheel(*wheel, own);
    }
    if (auto* pointer = object.getComponent<TargetPointer>(); pointer && pointer->enabled())
      drawPointer(*pointer, rect ? &own : nullptr);
    if (auto* label = object.getComponent<Label>(); label && label->enabled())
      drawLabel(*label, boxForChildren);
    for (std::size_t i = owned_; i < frame_.draws.size(); ++i)
      frame_.draws[i].object = &object;
    owned_ = frame_.draws.size();
    for (auto& child : object.children())
      visit(*child, boxForChildren);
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
  // The wheel scheme swaps the left and right steering buttons for the wheel; any other scheme,
  // or none, keeps the buttons and hides the wheel.
  bool hiddenByScheme(const GameObject& object) const {
    if (auto* wheel = object.getComponent<SteeringWheel>(); wheel && wheel->enabled())
      return !showsWheel_;
    auto* control = object.getComponent<TouchControl>();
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
    UiDraw arrow{UiDraw::Kind::Shape, box, pointer.color, {}, 0, {}, {}, {}, {}};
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
    frame_.draws.push_back({UiDraw::Kind::Text,
                            {box.x, box.y + box.h - textH, box.w, textH},
                            pointer.color,
                            text,
                            textH * 0.85f,
                            HAlign::Center,
                            VAlign::Middle,
                            {},
                            {}});
  }

  UiBox place(const UiRect& rect, const UiBox& parent) const {
    float s = frame_.scale;
    float w = rect.size.x > 0 ? rect.size.x * s : std::max(0.0f, parent.w + rect.size.x * s);
    float h = rect.size.y > 0 ? rect.size.y * s : std::max(0.0f, parent.h + rect.size.y * s);
    float ax = rect.anchor.x, ay = rect.anchor.y;
    return {parent.x + ax * parent.w - ax * w + rect.offset.x * s,
            parent.y + ay * parent.h - ay * h + rect.offset.y * s, w, h};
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
                                std::min(28 * frame_.scale, box.h * 0.6f),
                                HAlign::Center,
                                VAlign::Middle,
                                {},
                                {}});
      }
    }
  }

  // The selected one of a choice of control schemes: amber with a white frame.
  static constexpr Color kChosenColor{0.98f, 0.76f, 0.15f, 1};

  bool isChosenScheme(const GameObject& object) const {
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

  void drawLabel(const Label& label, const UiBox* box) {
    if (label.text.empty()) return;
    UiDraw d{
        UiDraw::Kind::Text, {}, label.color, label.text, label.size * frame_.scale, HAlign::Center,
        VAlign::Middle,     {}, {}};
    parseAlignment(label.alignment, d.halign, d.valign);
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
  std::vector<UiDraw> subtitles_;
};

}  // namespace

float canvasScale(int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  // The tighter of the two fits: the whole reference canvas is always on screen, and a screen
  // of another shape only adds room along one side (edge-anchored controls move apart, never
  // together, and nothing is pushed off). Any larger scale would squeeze a 16:9 layout on a tall
  // phone.
  return std::min(width / kCanvasWidth, height / kCanvasHeight);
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
