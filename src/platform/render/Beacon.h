// A flashing lamp: while enabled, its object's shapes blink between their own colour, lit, and a
// dim one, on the game clock (a police car's light bar, a tow truck's beacon).
#pragma once

#include <optional>

#include "platform/core/Runtime.h"
#include "platform/core/Slots.h"
#include "platform/render/ShapeTint.h"

namespace patrol {

class Beacon : public ShapeTint {
 public:
  PATROL_COMPONENT(Beacon)

  Color color{0.1f, 0.3f, 1, 1};  // the lit colour
  float period = 0.5f;            // seconds of one flash, lit for the first half
  float phase = 0;                // seconds the flashing is ahead by

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, color);
    PATROL_FIELD(in, period);
    PATROL_FIELD(in, phase);
  }

  std::optional<Color> tint() const override {
    return flashLit(runtime().time(), period, phase) ? color : dimmed(color, 0.2f);
  }
};

}  // namespace patrol
