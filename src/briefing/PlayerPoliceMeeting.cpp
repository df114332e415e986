#include "briefing/PlayerPoliceMeeting.h"

#include "platform/core/Runtime.h"
#include "state/Catalogue.h"

namespace patrol {

// Removing the volume makes each fire once. The sequences started here belong to the vehicle,
// not to the briefing controller whose slots they use.
void PlayerPoliceMeeting::onTriggerEnter(Collider& other) {
  GameObject& volume = other.gameObject();
  if (volume.compareTag(state::tag::kHornOpenPoliceBarrier)) {
    startSequence("HornOpenPoliceBarrier", manager->HornOpenPoliceBarrier());
    runtime().destroy(volume);
  }
  if (volume.compareTag(state::tag::kPoliceMeeting)) {
    runtime().destroy(volume);
    startSequence("MeetingPolice", manager->MeetingPolice());
  }
}

}  // namespace patrol
