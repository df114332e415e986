#include "platform/app/FingerPress.h"

#include <functional>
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

void collect(GameObject& o, std::string_view handler, std::optional<int> arg,
             std::vector<Button*>& out) {
  if (!o.activeInHierarchy() || o.markedForRemoval()) return;
  if (auto* b = o.getComponent<Button>(); b && b->enabled() && b->bindsHandler(handler, arg))
    out.push_back(b);
  for (std::size_t i = 0; i < o.children().size(); ++i)
    collect(*o.children()[i], handler, arg, out);
}

}  // namespace

FingerPress pressWithFinger(Runtime& runtime, std::string_view handler, std::optional<int> arg) {
  std::vector<Button*> candidates;
  if (Scene* s = runtime.scene())
    for (auto& root : s->roots())
      collect(*root, handler, arg, candidates);
  for (auto& root : runtime.persistentObjects())
    collect(*root, handler, arg, candidates);
  std::string shown(handler);
  if (arg) shown += " " + std::to_string(*arg);
  if (candidates.empty()) return {false, "no active button is bound to " + shown};

  UiFrame ui = layoutUi(runtime, static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight));
  std::string why;
  for (Button* b : candidates) {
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
