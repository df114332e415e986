#include "platform/ui/PointerInput.h"

#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"

namespace patrol {

namespace {
Ref<Button> refTo(Button* b) {
  return b ? b->refAs(b) : Ref<Button>();
}
}  // namespace

void PointerInput::down(std::int64_t id, float x, float y) {
  // An interstitial takes the click (and closes); nothing under it is reached.
  if (overlay_ && (overlay_->click(x, y) || overlay_->blocksInput())) return;
  Button* b = ui_.hit(x, y);
  pointers_[id] = {refTo(b), refTo(b)};
}

void PointerInput::move(std::int64_t id, float x, float y) {
  if (id == kMouse) hover_ = refTo(ui_.hit(x, y));
  auto it = pointers_.find(id);
  if (it != pointers_.end()) it->second.over = refTo(ui_.hit(x, y));
}

void PointerInput::up(std::int64_t id, float x, float y) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Button* pressed = it->second.pressed.get();
  pointers_.erase(it);
  if (pressed && ui_.hit(x, y) == pressed) pressed->press();
}

void PointerInput::updateHeld() {
  for (auto& r : held_)
    if (Button* b = r.get()) b->setHeld(false);
  held_.clear();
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
