#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRect.h"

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

class Builder {
 public:
  Builder(UiFrame& frame, const UiPointer& pointer) : frame_(frame), pointer_(pointer) {
    canvas_ = {0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height)};
  }

  void visit(const GameObject& object, const UiBox* parentBox) {
    if (!object.activeInHierarchy() || object.markedForRemoval()) return;
    const UiBox* boxForChildren = parentBox;
    UiBox own;
    if (auto* rect = object.getComponent<UiRect>()) {
      own = place(*rect, parentBox ? *parentBox : canvas_);
      boxForChildren = &own;
      drawRect(object, *rect, own);
    }
    if (auto* label = object.getComponent<Label>(); label && label->enabled())
      drawLabel(*label, boxForChildren);
    for (auto& child : object.children())
      visit(*child, boxForChildren);
  }

  void finish() {
    for (auto& d : subtitles_)
      frame_.draws.push_back(std::move(d));
  }

 private:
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
      if (auto* sprite = object.getComponent<Sprite>(); sprite && sprite->enabled())
        c = {c.r * sprite->color.r, c.g * sprite->color.g, c.b * sprite->color.b,
             c.a * sprite->color.a};
      if (buttonLive) c = buttonColor(c, *button, pointer_);
      if (c.a > 0) frame_.draws.push_back({UiDraw::Kind::Fill, box, c, {}, 0, {}, {}});
    }
    if (buttonLive) {
      frame_.buttons.push_back({box, button->refAs(button)});
      // A button's own caption, unless the object carries a Label of its own.
      if (!button->label.empty() && !object.getComponent<Label>()) {
        Color text = luminance(rect.color) > 0.55f ? Color{0.1f, 0.1f, 0.1f, 1} : Color{1, 1, 1, 1};
        if (!button->interactable()) text.a = 0.5f;
        frame_.draws.push_back({UiDraw::Kind::Text, box, text, button->label,
                                std::min(28 * frame_.scale, box.h * 0.6f), HAlign::Center,
                                VAlign::Middle});
      }
    }
  }

  void drawLabel(const Label& label, const UiBox* box) {
    if (label.text.empty()) return;
    UiDraw d{
        UiDraw::Kind::Text, {}, label.color, label.text, label.size * frame_.scale, HAlign::Center,
        VAlign::Middle};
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
    subtitles_.push_back({UiDraw::Kind::Fill, strip, {0, 0, 0, 0.55f}, {}, 0, {}, {}});
    d.box = {strip.x + 16 * s, strip.y, strip.w - 32 * s, strip.h};
    d.halign = HAlign::Center;
    d.valign = VAlign::Middle;
    if (luminance(d.color) < 0.45f) d.color = {1, 1, 1, label.color.a};
    subtitles_.push_back(std::move(d));
  }

  UiFrame& frame_;
  const UiPointer& pointer_;
  UiBox canvas_;
  std::vector<UiDraw> subtitles_;
};

}  // namespace

float canvasScale(int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  // Geometric mean of the two fits (a half-and-half match of width and height).
  return std::sqrt((width / kCanvasWidth) * (height / kCanvasHeight));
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
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    Button* b = it->button.get();
    if (b && b->isActiveAndEnabled() && b->interactable() && it->box.contains(x, y)) return b;
  }
  return nullptr;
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
