// What the five forest levels share: a finale up to its ending, and the station entry controls
// (the answers to a call come from the level tables).
#include "career/CareerGamePlay.h"
#include "platform/physics/Rigidbody.h"

namespace patrol {

Sequence CareerGamePlay::forestFinale(std::vector<Shot> shots) {
  CarUI->setActive(false);
  Dog->setActive(false);
  playerCar.component<Rigidbody>().setLinearDrag(kHoldDrag);
  co_await sceneChain(std::move(shots));
}

void registerForestHandlers(ComponentInfoBuilder<CareerGamePlay>& b) {
  b.handler("Entry1F", &CareerGamePlay::Entry1F).handler("Entry2F", &CareerGamePlay::Entry2F);
}

}  // namespace patrol
