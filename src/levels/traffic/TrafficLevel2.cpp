// Traffic level 2: the opening, the call, the jeep chase and its catch.
#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"
#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Rigidbody.h"
#include "props/Rotatewheels.h"

namespace patrol {

namespace levels {

namespace {
constexpr ShotRow kOpening[] = {
    {&CareerGamePlay::Scene1Level2, 10},
    {&CareerGamePlay::Scene2Level2, 12},
    {&CareerGamePlay::Scene3Level2, 8},
};
constexpr ShotRow kAccept[] = {
    {&CareerGamePlay::Scene4Level2, 12.3f},
};
constexpr TriggerRow kTriggers[] = {
    {state::tag::kChaseJeep, "chasejeep", &CareerGamePlay::chasejeep},
};
constexpr TriggerRow kCatches[] = {
    {state::tag::kPoliceCatchLevel2, "policelevel2", &CareerGamePlay::policelevel2},
};
}  // namespace

const Level kTrafficLevel2{
    .duty = state::Duty::Traffic,
    .index = 1,
    .openingName = "cutscenelevel2",
    .opening = kOpening,
    .callPanel = &CareerGamePlay::PoliceCalling2,
    .acceptName = "Yes2",
    .accept = kAccept,
    .triggers = kTriggers,
    .catches = kCatches,
    .yes = {"yes2", &CareerGamePlay::yes2},
    .no = {"no2", &CareerGamePlay::no2},
};

}  // namespace levels

void CareerGamePlay::yes2() {
  acceptCall(levels::kTrafficLevel2);
}
void CareerGamePlay::no2() {
  declineCall();
}

// The chase start: one shot cut in and out with no transition, then the jeep drives off.
Sequence CareerGamePlay::chasejeep() {
  BikePlayer.component<Rigidbody>().setLinearDrag(kHoldDrag);
  BikeUI->setActive(false);
  ChaseJeep->setActive(true);
  MainCamera.component<Camera>().setEnabled(false);
  co_await wait(9.5f);
  ChaseJeep->setActive(false);
  MainCamera.component<Camera>().setEnabled(true);
  jeepchase.component<PathFollower>().setEnabled(true);
  jeepchase.component<Rotatewheels>().setEnabled(true);
  BikeUI->setActive(true);
  BikePlayer.component<Rigidbody>().setLinearDrag(kReleaseDrag);
}

// The catch: the jeep stops under the first shot; the panel comes up over a frozen game and
// the motorbike stays held.
Sequence CareerGamePlay::policelevel2() {
  BikePlayer.component<Rigidbody>().setLinearDrag(kHoldDrag);
  BikeUI->setActive(false);
  MainCamera.component<Camera>().setEnabled(false);
  Scene5Level2->setActive(true);
  jeepchase.component<PathFollower>().setEnabled(false);
  jeepchase.component<Rotatewheels>().setEnabled(false);
  co_await wait(4);
  Transition->setActive(true);
  co_await wait(2);
  Transition->setActive(false);
  Scene5Level2->setActive(false);
  Scene6Level2->setActive(true);
  co_await wait(4);
  Transition->setActive(true);
  co_await wait(2);
  Transition->setActive(false);
  Scene6Level2->setActive(false);
  Scene7Level2->setActive(true);
  co_await wait(11);
  Transition->setActive(true);
  co_await wait(2);
  Transition->setActive(false);
  Scene7Level2->setActive(false);
  MainCamera.component<Camera>().setEnabled(true);
  Complete->setActive(true);
  runtime().setTimeScale(0);
}

}  // namespace patrol
