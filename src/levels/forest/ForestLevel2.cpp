// Forest level 2: the opening, the call, and the finale at "CompleteForest2", which records
// the level through `complete`.
#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"

namespace patrol {

namespace levels {

namespace {
constexpr ShotRow kOpening[] = {
    {&CareerGamePlay::Scene1Level2F, 15},
    {&CareerGamePlay::Scene2Level2F, 10},
};
constexpr ShotRow kAccept[] = {
    {&CareerGamePlay::Scene4Level2D2F, 12.3f},
    {&CareerGamePlay::Scene44Level12F, 3.5f},
};
constexpr ShotRow kFinale[] = {
    {&CareerGamePlay::Scene5Level2F, 10},
    {&CareerGamePlay::Scene6Level2F, 9},
};
constexpr TriggerRow kTriggers[] = {
    {state::tag::kCompleteForest2, "CompleteForest2", &CareerGamePlay::CompleteForest2},
};
}  // namespace

const Level kForestLevel2{
    .duty = state::Duty::Forest,
    .index = 1,
    .openingName = "cutscenelevel2F",
    .opening = kOpening,
    .callPanel = &CareerGamePlay::PoliceCalling2F,
    .acceptName = "Yes2F",
    .accept = kAccept,
    .finale = kFinale,
    .triggers = kTriggers,
    .yes = {"yes2F", &CareerGamePlay::yes2F},
    .no = {"no2F", &CareerGamePlay::no2F},
};

}  // namespace levels

void CareerGamePlay::yes2F() {
  acceptCall(levels::kForestLevel2);
}
void CareerGamePlay::no2F() {
  declineCall();
}

Sequence CareerGamePlay::CompleteForest2() {
  co_await forestFinale(chainOf(levels::kForestLevel2.finale));
  // Started on the controller, whoever runs this finale.
  startSequence("complete", complete());
}

}  // namespace patrol
