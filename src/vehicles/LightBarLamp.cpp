#include "vehicles/LightBarLamp.h"

#include <cmath>

#include "platform/core/Runtime.h"

namespace patrol {

bool LightBarLamp::on() const {
  return siren.bound() && siren->enabled() && siren->chasing();
}

std::optional<Color> LightBarLamp::tint() const {
  Color dark{color.r * 0.2f, color.g * 0.2f, color.b * 0.2f, color.a};
  if (!on()) return dark;
  if (period <= 0) return color;
  double t = std::fmod(runtime().time() + phase, static_cast<double>(period)) / period;
  return t < 0.5 ? color : dark;
}

}  // namespace patrol
