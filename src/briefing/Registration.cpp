/*
 * Pairs each public button method of the meeting controller with a string name, so a button in
 * scene data can reach a C++ method through the registry.
 */
#include "briefing/Registration.h"

#include "briefing/PlayerPoliceMeeting.h"
#include "briefing/PoliceMeeting.h"

namespace patrol {

void registerBriefingComponents(ComponentRegistry& registry) {
  // Scene files bind buttons by these exact strings, so renaming a method is harmless while
  // changing its string breaks the binding. The timed sequences are not listed, as they are
  // started from code.
  registry.add<PoliceMeeting>()
      .controller()
      .handler("startButton", &PoliceMeeting::startButton)
      .handler("StationBarrier", &PoliceMeeting::StationBarrier)
      .handler("trafficbutton", &PoliceMeeting::trafficbutton)
      .handler("Forestbutton", &PoliceMeeting::Forestbutton)
      .handler("Villagebutton", &PoliceMeeting::Villagebutton)
      .handler("Trafficmode", &PoliceMeeting::Trafficmode)
      .handler("Forestmode", &PoliceMeeting::Forestmode)
      .handler("Villagemode", &PoliceMeeting::Villagemode)
      .handler("acceptTraf", &PoliceMeeting::acceptTraf)
      .handler("notacceptTraf", &PoliceMeeting::notacceptTraf)
      .handler("acceptfor", &PoliceMeeting::acceptfor)
      .handler("notacceptfor", &PoliceMeeting::notacceptfor)
      .handler("acceptvil", &PoliceMeeting::acceptvil)
      .handler("notacceptvil", &PoliceMeeting::notacceptvil)
      .handler("skipstation", &PoliceMeeting::skipstation);
  // Added without handlers, so no button can call it by name.
  registry.add<PlayerPoliceMeeting>();
}

}  // namespace patrol
