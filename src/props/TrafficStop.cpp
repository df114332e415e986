#include "props/TrafficStop.h"

#include "platform/paths/PathFollower.h"
#include "props/Rotatewheels.h"
#include "state/Catalogue.h"

namespace patrol {

// The path follower stays enabled: only its movement pauses, so the car keeps its place on
// the path and carries on from there.
void TrafficStop::onTriggerEnter(Collider& other) {
  GameObject& car = other.gameObject();
  if (!car.compareTag(state::tag::kTraffic)) return;
  car.component<PathFollower>().setMovement(false);
  car.component<Rotatewheels>().setEnabled(false);
}

void TrafficStop::onTriggerExit(Collider& other) {
  GameObject& car = other.gameObject();
  if (!car.compareTag(state::tag::kTraffic)) return;
  car.component<PathFollower>().setMovement(true);
  car.component<Rotatewheels>().setEnabled(true);
}

}  // namespace patrol
