// An alarm with a police siren: one entry point plays a randomly drawn alarm and sounds the
// siren, the other stops both.
#pragma once

#include <vector>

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
  // Stops the alarm now playing and every other alarm this manager started, and the siren.
  void AlarmStop();

 private:
  // Every alarm `alarmplay` started: a second draw must not leave the first one playing for
  // ever, out of the stop's reach.
  std::vector<Ref<AudioSource>> started_;
};

}  // namespace patrol
