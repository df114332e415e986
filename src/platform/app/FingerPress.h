// Pressing an on-screen button as a player's finger would: where it shows on the UI as drawn
// at 1280x720, so a button under a panel, off screen or greyed out cannot be pressed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace patrol {

class Runtime;

struct FingerPress {
  bool pressed = false;
  // When not pressed: why ("no active button is bound to X", "the button \"Y\" is covered by
  // \"Z\"").
  std::string why;
};

// Finds the active buttons bound to `handler` (with `arg`, where given) in tree order and
// presses, through a finger going down and up, the first one a finger can reach. The press runs
// in the input phase of the next frame.
FingerPress pressWithFinger(Runtime& runtime, std::string_view handler,
                            std::optional<int> arg = std::nullopt);

}  // namespace patrol
