// Forest level 1: the opening, the call, and the finale at the "CompleteForest1" volume,
// which shows the panel itself and records nothing.
#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"

namespace patrol {

namespace levels {

namespace {
// Describes one forest level as constant tables and supplies the handlers those tables point to.
// The call's answers pass straight to the shared acceptCall and declineCall, while the finale
// handler turns its rows into shots, plays them and then shows the panel.
constexpr ShotRow kOpening[] = {
    {&CareerGamePlay::Scene011Level1F, 5},
    {&CareerGamePlay::Scene1Level1F, 17},
    {&CareerGamePlay::Scene2Level1F, 8},
    {&CareerGamePlay::Scene3Level1F, 5},
};
// sceneChain adds a two-second transition after each shot, so the car controls appear after 12.3 +
// 2 + 3.5 + 2 = 19.8 seconds.
constexpr ShotRow kAccept[] = {
    {&CareerGamePlay::Scene4Level2D1, 12.3f},
    {&CareerGamePlay::Scene44Level1F, 3.5f},
};
constexpr ShotRow kFinale[] = {
    {&CareerGamePlay::Scene5Level1F, 10},
    {&CareerGamePlay::Scene6Level1F, 9},
    {&CareerGamePlay::Scene7Level1F, 13},
    {&CareerGamePlay::Scene8Level1F, 10},
};
constexpr TriggerRow kTriggers[] = {
    {state::tag::kStationBarrier1F, "StationBarrier1F", &CareerGamePlay::StationBarrier1F},
    {state::tag::kCompleteForest1, "CompleteForest1", &CareerGamePlay::CompleteForest1},
};
}  // namespace

// Needs static storage: the accept sequence holds a reference to this table across its waits,
// after yes1F has returned.
const Level kForestLevel1{
    .duty = state::Duty::Forest,
    .index = 0,
    .openingName = "cutscenelevel1F",
    .opening = kOpening,
    .callPanel = &CareerGamePlay::PoliceCalling1F,
    .acceptName = "Yes1F",
    .accept = kAccept,
    .finale = kFinale,
    .triggers = kTriggers,
    .yes = {"yes1F", &CareerGamePlay::yes1F},
    .no = {"no1F", &CareerGamePlay::no1F},
};

}  // namespace levels

void CareerGamePlay::yes1F() {
  acceptCall(levels::kForestLevel1);
}
void CareerGamePlay::no1F() {
  declineCall();
}

Sequence CareerGamePlay::CompleteForest1() {
  co_await forestFinale(chainOf(levels::kForestLevel1.finale));
  // Reached only once the last transition is down; the car stays held and its controls hidden.
  Complete->setActive(true);
}

}  // namespace patrol
