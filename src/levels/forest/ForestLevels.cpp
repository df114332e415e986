// What the five forest levels share: a finale up to its ending, and the
// registration of the call and entry controls.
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
  b.handler("yes1F", &CareerGamePlay::yes1F)
      .handler("yes2F", &CareerGamePlay::yes2F)
      .handler("yes3F", &CareerGamePlay::yes3F)
      .handler("yes4F", &CareerGamePlay::yes4F)
      .handler("yes5F", &CareerGamePlay::yes5F)
      .handler("no1F", &CareerGamePlay::no1F)
      .handler("no2F", &CareerGamePlay::no2F)
      .handler("no3F", &CareerGamePlay::no3F)
      .handler("no4F", &CareerGamePlay::no4F)
      .handler("no5F", &CareerGamePlay::no5F)
      .handler("Entry1F", &CareerGamePlay::Entry1F)
      .handler("Entry2F", &CareerGamePlay::Entry2F);
}

}  // namespace patrol
