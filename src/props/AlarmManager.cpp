#include "props/AlarmManager.h"

#include <algorithm>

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
  AudioSource& playing = alarmtoplay.get();
  if (std::none_of(started_.begin(), started_.end(),
                   [&](const Ref<AudioSource>& r) { return r.get() == &playing; }))
    started_.push_back(playing.refAs(&playing));
  Siren.component<PoliceSiren>().SetSiren(true);
}

void AlarmManager::AlarmStop() {
  alarmtoplay->stop();
  for (const Ref<AudioSource>& r : started_)
    if (AudioSource* a = r.get(); a && a != &alarmtoplay.get() && a->isPlaying()) a->stop();
  started_.clear();
  Siren.component<PoliceSiren>().SetSiren(false);
}

}  // namespace patrol
