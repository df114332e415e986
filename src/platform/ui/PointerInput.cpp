#include "platform/ui/PointerInput.h"

#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/SteeringWheel.h"

namespace patrol {

namespace {
Ref<Button> refTo(Button* b) {
  return b ? b->refAs(b) : Ref<Button>();
}
}  // namespace

void PointerInput::down(std::int64_t id, float x, float y) {
  // A pointer that was down already (its up went missing) lets its wheel go first.
  if (auto old = pointers_.find(id); old != pointers_.end()) {
    if (SteeringWheel* held = old->second.wheel.get()) held->release();
    pointers_.erase(old);
  }
  // An interstitial takes the pointer; nothing under it is reached.
  if (overlay_ && overlay_->down(id, x, y)) return;
  Button* b = ui_.hit(x, y);
  Pointer p{refTo(b), refTo(b), {}, {}};
  const UiWheel* w = b ? nullptr : ui_.wheelAt(x, y);
  // One hand on the wheel at a time: a second finger on it steers nothing.
  if (SteeringWheel* wheel = w ? w->wheel.get() : nullptr; wheel && !wheel->grabbed()) {
    wheel->grab(w->box, x, y);
    p.wheel = w->wheel;
    p.wheelBox = w->box;
  }
  pointers_[id] = p;
}

const UiBox& PointerInput::wheelBox(const Pointer& p) const {
  for (auto& w : ui_.wheels)
    if (w.wheel.get() == p.wheel.get()) return w.box;
  return p.wheelBox;
}

void PointerInput::cancelAll() {
  for (auto& [id, p] : pointers_)
    if (SteeringWheel* w = p.wheel.get()) w->release();
  pointers_.clear();
}

bool PointerInput::blocked() const {
  return overlay_ && overlay_->blocksInput();
}

void PointerInput::move(std::int64_t id, float x, float y) {
  if (id == kMouse)
    hover_ = overlay_ && overlay_->covers(x, y) ? Ref<Button>() : refTo(ui_.hit(x, y));
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  if (SteeringWheel* w = it->second.wheel.get()) {
    w->drag(wheelBox(it->second), x, y);
    return;
  }
  it->second.over = refTo(ui_.hit(x, y));
}

void PointerInput::up(std::int64_t id, float x, float y) {
  if (overlay_ && overlay_->up(id, x, y)) return;
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Button* pressed = it->second.pressed.get();
  if (SteeringWheel* w = it->second.wheel.get()) {
    w->drag(wheelBox(it->second), x, y);
    w->release();
  }
  pointers_.erase(it);
  if (pressed && !blocked() && ui_.hit(x, y) == pressed) pressed->press();
}

void PointerInput::updateHeld() {
  for (auto& r : held_)
    if (Button* b = r.get()) b->setHeld(false);
  held_.clear();
  // An interstitial came up under a held finger: it lets go of everything, as on focus loss.
  if (blocked()) {
    cancelAll();
    hover_ = {};
  }
  for (auto& [id, p] : pointers_)
    if (Button* b = p.over.get()) {
      b->setHeld(true);
      held_.push_back(p.over);
    }
}

UiPointer PointerInput::highlight() const {
  UiPointer p;
  p.hovered = hover_.get();
  auto it = pointers_.find(kMouse);
  if (it != pointers_.end()) p.pressed = it->second.pressed.get();
  return p;
}

}  // namespace patrol
