// An alarm with a police siren: one entry point plays a randomly drawn alarm and sounds the
// siren, the other stops both.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class AlarmManager : public Behaviour {
 public:
  PATROL_COMPONENT(AlarmManager)

  ComponentListSlot<AudioSource> alarms;   // the first three are drawn from
  ComponentSlot<AudioSource> alarmtoplay;  // the alarm now playing
  ObjectSlot Siren;                        // carries the PoliceSiren

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, alarms);
    PATROL_SLOT(in, alarmtoplay);
    PATROL_SLOT(in, Siren);
  }

  void alarmplay();
  void AlarmStop();
};

}  // namespace patrol
