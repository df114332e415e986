// What the five traffic levels share: the frame of a finale, and the station entry controls
// (the answers to a call come from the level tables).
#include "career/CareerGamePlay.h"
#include "platform/physics/Rigidbody.h"

namespace patrol {

Sequence CareerGamePlay::trafficFinale(std::vector<Shot> shots) {
  BikeUI->setActive(false);
  BikePlayer.component<Rigidbody>().setLinearDrag(kHoldDrag);
  co_await sceneChain(std::move(shots));
  Complete->setActive(true);
}

void registerTrafficHandlers(ComponentInfoBuilder<CareerGamePlay>& b) {
  b.handler("Entry1", &CareerGamePlay::Entry1).handler("Entry2", &CareerGamePlay::Entry2);
}

}  // namespace patrol
