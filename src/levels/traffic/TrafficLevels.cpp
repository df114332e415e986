// What the five traffic levels share: the frame of a finale, and the
// registration of the call and entry controls.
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
  b.handler("yes1", &CareerGamePlay::yes1)
      .handler("yes2", &CareerGamePlay::yes2)
      .handler("yes3", &CareerGamePlay::yes3)
      .handler("yes4", &CareerGamePlay::yes4)
      .handler("yes5", &CareerGamePlay::yes5)
      .handler("no1", &CareerGamePlay::no1)
      .handler("no2", &CareerGamePlay::no2)
      .handler("no3", &CareerGamePlay::no3)
      .handler("no4", &CareerGamePlay::no4)
      .handler("no5", &CareerGamePlay::no5)
      .handler("Entry1", &CareerGamePlay::Entry1)
      .handler("Entry2", &CareerGamePlay::Entry2);
}

}  // namespace patrol
