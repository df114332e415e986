// A laid-out frame's questions: which button a point presses, what covers it, where the focus
// moves, and where a finger would press a button.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

// Buttons are listed in drawing order, so the search from the back finds the topmost one. Disabled
// and greyed buttons are passed over, which lets a press reach a live button beneath them. If a
// panel covers the one found, no lower button is tried, as the panel lies above those too.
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

// topOrder starts at the given order and rises with each match, so the last name kept is the
// highest. Empty when nothing lies above.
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

// On failure found stays unset and why holds a phrase to follow the button's name.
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
  // The grid takes the middle of each cell: a button 90 wide is tried 5, 15 and so on up to 85
  // from its left edge.
  std::vector<std::pair<float, float>> points{{b.x + b.w / 2, b.y + b.h / 2}};
  for (int j = 0; j < kDown; ++j)
    for (int i = 0; i < kAcross; ++i)
      points.push_back({b.x + b.w * (static_cast<float>(i) + 0.5f) / kAcross,
                        b.y + b.h * (static_cast<float>(j) + 0.5f) / kDown});
  // Asking hit() itself keeps this in step with what a real press at that point would do.
  for (auto [x, y] : points)
    if (window.contains(x, y) && frame.hit(x, y) == &button) {
      out.found = true;
      out.x = x;
      out.y = y;
      return out;
    }
  // The centre may lie past the window's edge when only part of the button shows, so it is moved
  // back inside before asking for the cover.
  float cx = std::clamp(b.x + b.w / 2, 0.0f, window.w - 1),
        cy = std::clamp(b.y + b.h / 2, 0.0f, window.h - 1);
  std::string cover = frame.coverAt(cx, cy, own->order);
  out.why = cover.empty() ? "is covered" : "is covered by \"" + cover + "\"";
  return out;
}

// The wheel is the circle inscribed in its box: 200 by 100 gives a radius of 50, and the corners
// do not count.
bool UiWheel::contains(float x, float y) const {
  float r = std::min(box.w, box.h) / 2;
  return std::hypot(x - (box.x + box.w / 2), y - (box.y + box.h / 2)) <= r;
}

// The pointer leads into wheels and holds only until that list changes.
const UiWheel* UiFrame::wheelAt(float x, float y) const {
  for (auto it = wheels.rbegin(); it != wheels.rend(); ++it) {
    SteeringWheel* w = it->wheel.get();
    if (w && w->isActiveAndEnabled() && it->contains(x, y)) return &*it;
  }
  return nullptr;
}

// Only buttons whose centre is on screen and would take a press can be reached. If from is null or
// not among them, the topmost is chosen, and the leftmost among those within a pixel of the same
// height.
Button* UiFrame::nextFocus(const Button* from, int dx, int dy) const {
  auto centre = [](const UiBox& b) { return std::pair{b.x + b.w / 2, b.y + b.h / 2}; };
  const UiHit* current = nullptr;
  std::vector<const UiHit*> reachable;
  for (const UiHit& h : buttons) {
    Button* b = h.button.get();
    if (!b) continue;
    auto [cx, cy] = centre(h.box);
    // Off the screen (hit() does not look at the screen's edges), greyed or covered.
    bool onScreen =
        cx >= 0 && cy >= 0 && cx < static_cast<float>(width) && cy < static_cast<float>(height);
    if (!onScreen || hit(cx, cy) != b) continue;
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
    // Leaves out buttons behind or level with the current one. With no direction given, along is 0
    // for each, and the focus stays put.
    if (along <= 1) continue;
    float across = std::fabs(ax * static_cast<float>(dy) - ay * static_cast<float>(dx));
    // Straying sideways costs double: moving right, a button 100 across and 10 down scores 120 and
    // beats one 60 across and 50 down, which scores 160.
    float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = h;
      bestScore = score;
    }
  }
  return best ? best->button.get() : const_cast<Button*>(from);
}

// Compares only what follows the last dot, so "Menu.open" answers to "open" and a name without a
// dot never matches. The first live button in layout order wins, even if it is covered.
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
