// On a computer-driven car: running into a bus stops it, an explosion sounds and, half a second
// later, the wreck burns.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/Slots.h"

namespace patrol {

class AccidentRacers : public Behaviour {
 public:
  PATROL_COMPONENT(AccidentRacers)

  ObjectSlot Fire;                  // fire effect, inactive until the crash
  ComponentSlot<AudioSource> bomb;  // explosion sound

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, Fire);
    PATROL_SLOT(in, bomb);
  }

  // The explosion, then the flames.
  Sequence fire();

 protected:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace patrol
