#include "platform/app/FingerPress.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

namespace {

// A finger's id, apart from the mouse's.
constexpr std::int64_t kFinger = 1;

// Where an object stands in tree order (the scene's roots, then the persistent objects, each
// before its subtree); empty if a finger cannot reach it: it or an object above it is inactive
// or being removed, or it is in neither tree.
std::vector<std::size_t> treePlace(const Runtime& runtime, const GameObject& object) {
  std::vector<std::size_t> place;
  const GameObject* o = &object;
  for (; o->parent(); o = o->parent()) {
    if (!o->activeInHierarchy() || o->markedForRemoval()) return {};
    const auto& siblings = o->parent()->children();
    std::size_t i = 0;
    while (siblings[i].get() != o)
      ++i;
    place.push_back(i);
  }
  if (!o->activeInHierarchy() || o->markedForRemoval()) return {};
  std::size_t root = 0;
  bool found = false;
  if (Scene* s = runtime.scene())
    for (; root < s->roots().size() && !found; ++root)
      found = s->roots()[root].get() == o;
  for (std::size_t i = 0; i < runtime.persistentObjects().size() && !found; ++i, ++root)
    found = runtime.persistentObjects()[i].get() == o;
  if (!found) return {};
  place.push_back(root - 1);
  std::reverse(place.begin(), place.end());
  return place;
}

// The active buttons bound to `handler` (with `arg`) in tree order; an object counts with its
// first button only.
std::vector<Button*> candidates(Runtime& runtime, std::string_view handler,
                                std::optional<int> arg) {
  std::vector<std::pair<std::vector<std::size_t>, Button*>> found;
  for (Button* b : runtime.extension<ActiveButtons>().buttons) {
    if (!b->enabled() || !b->bindsHandler(handler, arg)) continue;
    if (b->gameObject().getComponent<Button>() != b) continue;
    std::vector<std::size_t> place = treePlace(runtime, b->gameObject());
    if (!place.empty()) found.emplace_back(std::move(place), b);
  }
  std::sort(found.begin(), found.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<Button*> out;
  for (auto& [place, b] : found)
    out.push_back(b);
  return out;
}

}  // namespace

FingerPress pressWithFinger(Runtime& runtime, std::string_view handler, std::optional<int> arg) {
  std::vector<Button*> buttons = candidates(runtime, handler, arg);
  std::string shown(handler);
  if (arg) shown += " " + std::to_string(*arg);
  if (buttons.empty()) return {false, "no active button is bound to " + shown};

  UiFrame ui = layoutUi(runtime, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
  std::string why;
  for (Button* b : buttons) {
    UiPressPoint p = pressPoint(ui, *b);
    if (p.found) {
      PointerInput finger(ui, nullptr);
      finger.down(kFinger, p.x, p.y);
      finger.up(kFinger, p.x, p.y);
      return {true, {}};
    }
    if (why.empty()) why = "the button \"" + b->gameObject().name() + "\" " + p.why;
  }
  return {false, "cannot press " + shown + ": " + why};
}

}  // namespace patrol
