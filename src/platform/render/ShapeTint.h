// A component that, while enabled, may recolour the shapes of its own object: a flashing light
// bar, a warning lamp. The renderer knows only this; what decides the colour lives with the game.
#pragma once

#include <cmath>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace patrol {

class ShapeTint : public Component {
 public:
  // The colour to draw the object's shapes in now (its alpha is ignored: the mesh's own stays),
  // or nullopt for their own colours.
  virtual std::optional<Color> tint() const = 0;
};

// A lamp's colour while it is off: its own hue, dimmed by `factor`.
inline Color dimmed(Color lit, float factor) {
  return Color{lit.r * factor, lit.g * factor, lit.b * factor, lit.a};
}

// Whether a lamp flashing once every `period` seconds (lit for the first half, `phase` seconds
// ahead) is lit at game time `seconds`. A period of 0 or less is always lit.
inline bool flashLit(double seconds, float period, float phase) {
  if (period <= 0) return true;
  return std::fmod(seconds + phase, static_cast<double>(period)) / period < 0.5;
}

}  // namespace patrol
