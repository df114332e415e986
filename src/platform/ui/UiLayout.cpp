/*
 * Turns the window size, the saved text size and the live object trees into one UiFrame. layoutUi
 * sets the scales and the control scheme first, then a UiBuilder visits the scene's roots and the
 * persistent ones, and finish() must run before the frame is returned. The small helpers hold the
 * scale and alignment rules.
 */
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiBuilder.h"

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

// A 1080 x 2340 window gives 1.5 either way up; a window with no area gives 1, so sizes do not
// collapse to zero.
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

// A stored 125 gives 1.25, while 200 falls back to 1 rather than being clamped to 1.5.
float textScaleSetting(const Runtime& runtime) {
  const SettingsStore& store = runtime.settingsStore();
  if (!store.hasKey(kTextSizeKey)) return 1;
  int percent = store.getInt(kTextSizeKey);
  // The settings screen writes 100..150; anything else was not written by it.
  return percent >= 100 && percent <= 150 ? static_cast<float>(percent) / 100.0f : 1.0f;
}

// Looks for words anywhere in the text, so "top-left" sets both axes. An axis with no known word
// stays centred, and when opposite words both appear, "right" and "bottom" win.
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
  layout::UiBuilder builder(frame, pointer);
  if (Scene* scene = runtime.scene())
    for (auto& root : scene->roots())
      builder.visit(*root, nullptr);
  for (auto& root : runtime.persistentObjects())
    builder.visit(*root, nullptr);
  builder.finish();
  return frame;
}
// Searches depth first, parent before children. An inactive or removed object hides its whole
// subtree.
ControlScheme* findControlScheme(const Runtime& runtime) {
  ControlScheme* found = nullptr;
  // The lambda receives itself as a parameter because it cannot name itself to recurse.
  auto search = [&](auto& self, const GameObject& o) -> void {
    if (found || !o.activeInHierarchy() || o.markedForRemoval()) return;
    if (auto* scheme = o.getComponent<ControlScheme>()) {
      found = scheme;
      return;
    }
    for (auto& child : o.children())
      self(self, *child);
  };
  // The scene goes first, so its scheme wins over a persistent one; once one is found, the
  // remaining calls return at once.
  if (Scene* scene = runtime.scene())
    for (auto& root : scene->roots())
      search(search, *root);
  for (auto& root : runtime.persistentObjects())
    search(search, *root);
  return found;
}

}  // namespace patrol
