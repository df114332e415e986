/*
 * Adds each props component to the registry it is given, and ties handler names to member
 * functions for the two kinds that have them.
 */
#include "props/Registration.h"

#include "props/AccidentRacers.h"
#include "props/AlarmManager.h"
#include "props/CheckPoint.h"
#include "props/Rotatewheels.h"
#include "props/TrafficLamp.h"
#include "props/TrafficStop.h"
#include "props/jeepenable.h"
#include "props/policestop.h"

namespace patrol {

void registerPropsComponents(ComponentRegistry& registry) {
  registry.add<CheckPoint>();
  registry.add<TrafficStop>();
  registry.add<TrafficLamp>();
  registry.add<policestop>();
  registry.add<AccidentRacers>();
  // The handlers chain onto what add returns, so they attach to the AlarmManager entry.
  registry.add<AlarmManager>()
      .handler("alarmplay", &AlarmManager::alarmplay)
      .handler("AlarmStop", &AlarmManager::AlarmStop);
  registry.add<jeepenable>().handler("jeepstart", &jeepenable::jeepstart);
  registry.add<Rotatewheels>();
}

}  // namespace patrol
