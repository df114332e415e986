#include "props/AlarmManager.h"

#include "platform/core/Runtime.h"
#include "vehicles/PoliceSiren.h"

namespace patrol {

namespace {
constexpr int kAlarmChoices = 3;  // only the first three alarms are drawn from
}

void AlarmManager::alarmplay() {
  ComponentSlot<AudioSource>& drawn = alarms.at(runtime().randomRange(0, kAlarmChoices));
  // The drawn entry replaces the previous alarm, even when the designer left it unbound.
  alarmtoplay.bind(drawn.bound() ? &drawn.get() : nullptr);
  alarmtoplay->play();
  Siren.component<PoliceSiren>().SetSiren(true);
}

void AlarmManager::AlarmStop() {
  alarmtoplay->stop();
  Siren.component<PoliceSiren>().SetSiren(false);
}

}  // namespace patrol
