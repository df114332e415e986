// What `patrolshift check` says about the UI: each scene laid out as it starts, at 1280x720,
// looked at as a player would: buttons they cannot reach, text that does not fit, text too
// faint to read.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/content/ContentLibrary.h"
#include "platform/content/Diagnostics.h"

namespace patrol {

// One start of a scene to look at: the settings written before it loads (a duty, say) and how
// the messages name this start ("" for the scene as it starts by default).
struct UiStart {
  std::string scene;
  std::vector<std::pair<std::string, int>> settings;
  std::string label;
};

// Contrast below this, between a text's colour and what lies behind it, is hard to read.
constexpr float kMinTextContrast = 4.5f;

// Starts each scene of `starts` in a runtime of its own (one frame: scene start and a first
// update) and adds an error at the object's file and line for: an interactable button a finger
// cannot reach because something drawn over it covers it, text wider or taller than its
// rectangle (measured with `fontFile`; without a font this is skipped), and text whose contrast
// with its background is below kMinTextContrast (text over the 3D view is taken to lie on the
// shown camera's sky). A message met at several starts is said once.
void checkUi(const ContentLibrary& library, const std::vector<UiStart>& starts,
             const std::string& fontFile, std::vector<Diagnostic>& out);

// The contrast ratio of two opaque colours, 1 (the same) to 21 (black on white).
float contrastRatio(Color a, Color b);

}  // namespace patrol
