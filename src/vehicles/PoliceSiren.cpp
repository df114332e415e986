/*
 * Keeps the on state and the time it began, from which light() derives the colour that tint()
 * draws.
 */
#include "vehicles/PoliceSiren.h"

#include <cmath>

#include "platform/core/Runtime.h"

namespace patrol {

void PoliceSiren::SetSiren(bool on) {
  if (runtime().tracing())
    runtime().trace("siren", {{"object", gameObject().name()}, {"value", on}});
  bool was = on_;
  on_ = on;
  // Only a real switch-on restarts the flashing; repeated calls keep its rhythm.
  if (on && !was) onSince_ = runtime().time();
  if (on != was && sound.bound()) on ? sound->play() : sound->stop();
}

PoliceSiren::Light PoliceSiren::light() const {
  if (!on_) return Light::Off;
  if (flashSeconds <= 0) return Light::Red;
  // At 0.25 s a colour, 0.6 s gives floor(2.4) = 2, so red.
  auto phase = static_cast<long long>(std::floor((runtime().time() - onSince_) / flashSeconds));
  return phase % 2 == 0 ? Light::Red : Light::Blue;
}

std::optional<Color> PoliceSiren::tint() const {
  switch (light()) {
    case Light::Red:
      return Color{0.95f, 0.08f, 0.08f, 1};
    case Light::Blue:
      return Color{0.1f, 0.3f, 1, 1};
    case Light::Off:
      break;
  }
  return std::nullopt;
}

}  // namespace patrol
