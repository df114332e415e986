/*
 * Derives the lamp's colour from the siren's state and the game clock at each call, storing
 * nothing.
 */
#include "vehicles/LightBarLamp.h"

#include "platform/core/Runtime.h"

namespace patrol {

bool LightBarLamp::on() const {
  return siren.bound() && siren->enabled() && siren->chasing();
}

std::optional<Color> LightBarLamp::tint() const {
  return on() && flashLit(runtime().time(), period, phase) ? color : dimmed(color, 0.2f);
}

}  // namespace patrol
