// Forest level 3: the opening, the call, the tiger chase and its catch.
#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"
#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/paths/Animation.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Rigidbody.h"

namespace patrol {

namespace levels {

namespace {
constexpr ShotRow kOpening[] = {
    {&CareerGamePlay::Scene1Level3F, 8},
    {&CareerGamePlay::Scene2Level3F, 9},
};
constexpr ShotRow kAccept[] = {
    {&CareerGamePlay::Scene4Level2D3F, 12.3f},
    {&CareerGamePlay::Scene44Level13F, 3.5f},
};
constexpr TriggerRow kTriggers[] = {
    {state::tag::kChaseTiger, "chaseTiger", &CareerGamePlay::chaseTiger},
};
constexpr TriggerRow kCatches[] = {
    {state::tag::kTigerCatchLevel3, "TigerCatchLevel3", &CareerGamePlay::TigerCatchLevel3},
};
}  // namespace

const Level kForestLevel3{
    .duty = state::Duty::Forest,
    .index = 2,
    .openingName = "cutscenelevel3F",
    .opening = kOpening,
    .callPanel = &CareerGamePlay::PoliceCalling3F,
    .acceptName = "Yes3F",
    .accept = kAccept,
    .triggers = kTriggers,
    .catches = kCatches,
    .yes = {"yes3F", &CareerGamePlay::yes3F},
    .no = {"no3F", &CareerGamePlay::no3F},
};

}  // namespace levels

void CareerGamePlay::yes3F() {
  acceptCall(levels::kForestLevel3);
}
void CareerGamePlay::no3F() {
  declineCall();
}

// The chase start: unlike the scene chain the shot goes before the transition comes up, and
// the tiger running off is cut out directly.
Sequence CareerGamePlay::chaseTiger() {
  playerCar.component<Rigidbody>().setLinearDrag(kHoldDrag);
  CarUI->setActive(false);
  Dog->setActive(false);
  Scene5Level3F->setActive(true);
  MainCamera.component<Camera>().setEnabled(false);
  co_await wait(4);
  Scene5Level3F->setActive(false);
  Transition->setActive(true);
  co_await wait(2);
  Transition->setActive(false);
  Tigerrunning->setActive(true);
  co_await wait(3.5f);
  Tigerrunning->setActive(false);
  MainCamera.component<Camera>().setEnabled(true);
  ChaseTiger.component<PathFollower>().setEnabled(true);
  ChaseTiger.component<Animation>().setEnabled(true);
  CarUI->setActive(true);
  playerCar.component<Rigidbody>().setLinearDrag(kReleaseDrag);
}

// The catch: the tiger stops under the first shot; the panel comes up over a frozen game.
Sequence CareerGamePlay::TigerCatchLevel3() {
  playerCar.component<Rigidbody>().setLinearDrag(kHoldDrag);
  CarUI->setActive(false);
  MainCamera.component<Camera>().setEnabled(false);
  tigerchild->setActive(false);
  Scene6Level3F->setActive(true);
  ChaseTiger.component<PathFollower>().setEnabled(false);
  ChaseTiger.component<Animation>().setEnabled(false);
  co_await wait(7);
  Transition->setActive(true);
  co_await wait(2);
  Transition->setActive(false);
  Scene6Level3F->setActive(false);
  Scene7Level13F->setActive(true);
  co_await wait(11);
  Transition->setActive(true);
  co_await wait(2);
  Transition->setActive(false);
  Scene7Level13F->setActive(false);
  MainCamera.component<Camera>().setEnabled(true);
  Complete->setActive(true);
  runtime().setTimeScale(0);
}

}  // namespace patrol
