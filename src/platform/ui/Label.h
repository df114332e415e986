// A line (or a few wrapped lines) of text on the UI; without a UiRect it is a subtitle.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// Drawn inside its object's UiRect; with no UiRect on its object it fills the nearest ancestor's
// rectangle, and with none at all (a cut-scene shot's line) it is shown as a subtitle along the
// bottom of the screen on a dark strip.
class Label final : public Component {
 public:
  PATROL_COMPONENT(Label)

  std::string text;
  float size = 28;  // text height in reference pixels
  Color color{0.1f, 0.1f, 0.1f, 1};
  // "left", "center" or "right", optionally with "top" or "bottom" ("top-left", "bottom"):
  // the text's place in its rectangle; vertically centred unless told.
  std::string alignment = "center";

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, text);
    PATROL_FIELD(in, size);
    PATROL_FIELD(in, color);
    PATROL_FIELD(in, alignment);
  }
};

}  // namespace patrol
