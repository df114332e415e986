// One lamp of a police car's light bar: dark until the car's chase siren sounds, then it flashes
// its colour on the game clock, the red and blue lamps taking turns (drawing only).
#pragma once

#include <optional>

#include "platform/core/Slots.h"
#include "platform/render/ShapeTint.h"
#include "platform/vehicle/VehicleSounds.h"

namespace patrol {

class LightBarLamp : public ShapeTint {
 public:
  PATROL_COMPONENT(LightBarLamp)

  Color color{0.1f, 0.3f, 1, 1};    // the lit colour
  float period = 0.5f;              // seconds of one flash, lit for the first half
  float phase = 0;                  // seconds the flashing is ahead by
  ComponentSlot<ChaseSiren> siren;  // optional: without it the lamp stays dark

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, color);
    PATROL_FIELD(in, period);
    PATROL_FIELD(in, phase);
    PATROL_SLOT(in, siren);
  }

  // True while the siren it follows sounds.
  bool on() const;
  std::optional<Color> tint() const override;
};

}  // namespace patrol
