// Forest level 5: the opening, the call, the monkey chase and its catch.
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
    {&CareerGamePlay::Scene1Level5F, 14},
    {&CareerGamePlay::Scene2Level5F, 9},
};
constexpr ShotRow kAccept[] = {
    {&CareerGamePlay::Scene4Level2D5F, 12.3f},
    {&CareerGamePlay::Scene44Level15F, 3.5f},
};
constexpr TriggerRow kTriggers[] = {
    {state::tag::kChaseMonkey, "ChaseMonkey", &CareerGamePlay::ChaseMonkey},
};
constexpr TriggerRow kCatches[] = {
    {state::tag::kMonkeyCatchLevel5, "MonkeyCatchLevel5", &CareerGamePlay::MonkeyCatchLevel5},
};
}  // namespace

const Level kForestLevel5{
    .duty = state::Duty::Forest,
    .index = 4,
    .openingName = "cutscenelevel5F",
    .opening = kOpening,
    .callPanel = &CareerGamePlay::PoliceCalling5F,
    .acceptName = "Yes5F",
    .accept = kAccept,
    .triggers = kTriggers,
    .catches = kCatches,
    .yes = {"yes5F", &CareerGamePlay::yes5F},
    .no = {"no5F", &CareerGamePlay::no5F},
};

}  // namespace levels

void CareerGamePlay::yes5F() {
  acceptCall(levels::kForestLevel5);
}
void CareerGamePlay::no5F() {
  declineCall();
}

// The chase start: the shot goes before the transition comes up; the monkey's path appears
// with the shot of it running off and stays.
Sequence CareerGamePlay::ChaseMonkey() {
  playerCar.component<Rigidbody>().setLinearDrag(kHoldDrag);
  CarUI->setActive(false);
  Dog->setActive(false);
  Scene3Level5F->setActive(true);
  MainCamera.component<Camera>().setEnabled(false);
  co_await wait(8);
  Scene3Level5F->setActive(false);
  Transition->setActive(true);
  co_await wait(2);
  Transition->setActive(false);
  pathwaymonkey->setActive(true);
  mokeyrunning->setActive(true);
  co_await wait(2.5f);
  mokeyrunning->setActive(false);
  MainCamera.component<Camera>().setEnabled(true);
  chaseMonkey.component<PathFollower>().setEnabled(true);
  chaseMonkey.component<Animation>().setEnabled(true);
  CarUI->setActive(true);
  playerCar.component<Rigidbody>().setLinearDrag(kReleaseDrag);
}

// The catch: the monkey stops under the shot; the panel comes up over a frozen game.
Sequence CareerGamePlay::MonkeyCatchLevel5() {
  playerCar.component<Rigidbody>().setLinearDrag(kHoldDrag);
  CarUI->setActive(false);
  MainCamera.component<Camera>().setEnabled(false);
  MonkeyChild->setActive(false);
  Scene4Level5F->setActive(true);
  chaseMonkey.component<PathFollower>().setEnabled(false);
  chaseMonkey.component<Animation>().setEnabled(false);
  co_await wait(7);
  Transition->setActive(true);
  co_await wait(2);
  Transition->setActive(false);
  Scene4Level5F->setActive(false);
  MainCamera.component<Camera>().setEnabled(true);
  Complete->setActive(true);
  runtime().setTimeScale(0);
}

}  // namespace patrol
