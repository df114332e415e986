// A source of billboard particles: flames, smoke, dust thrown up behind a wheel, sparks.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// Drawing only: particles live in the renderer, on the game clock (they stand still while the
// game is paused), and nothing in the game sees them. `fire` and `smoke` rise from the object;
// `dust` is thrown up behind the object while it moves, more the faster it goes; `sparks` burst
// from it when it stops short (a crash).
class ParticleEmitter : public Component {
 public:
  PATROL_COMPONENT(ParticleEmitter)

  std::string effect = "fire";  // fire, smoke, dust or sparks
  float rate = 40;              // particles a second (dust: at 10 m/s)
  float size = 1;               // metres across a particle at its birth
  float spread = 0.5f;          // metres: the radius of the area they start from

  void inspect(Inspector& in) override {
    PATROL_FIELD(in, effect);
    PATROL_FIELD(in, rate);
    PATROL_FIELD(in, size);
    PATROL_FIELD(in, spread);
  }
};

}  // namespace patrol
