// Forest level 4: the opening, the call, and the finale at "CompleteForest4", which records
// the level through `complete`.
#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"

namespace patrol {

namespace levels {

namespace {
// Holds one forest level's shot timings and trigger rows, joined in a single Level table, and the
// handlers that table names. Both answers go to shared code, and the finale ends by starting a
// further sequence instead of showing the panel here.
constexpr ShotRow kOpening[] = {
    {&CareerGamePlay::Scene1Level4F, 6},
    {&CareerGamePlay::Scene2Level4F, 12},
    {&CareerGamePlay::Scene3Level4F, 6},
    {&CareerGamePlay::Scene4Level4F, 5},
};
constexpr ShotRow kAccept[] = {
    {&CareerGamePlay::Scene4Level2D4F, 12.3f},
    {&CareerGamePlay::Scene44Level14F, 3.5f},
};
// With the two-second transition after each shot this runs 10 + 9 + 11 + 6 = 36 seconds before
// `complete` starts.
constexpr ShotRow kFinale[] = {
    {&CareerGamePlay::Scene5Level4F, 10},
    {&CareerGamePlay::Scene6Level4F, 9},
    {&CareerGamePlay::Scene7Level14F, 11},
};
// Two separate volumes: the first holds the car at the station barrier, the second starts the
// finale.
constexpr TriggerRow kTriggers[] = {
    {state::tag::kStationBarrier2F, "StationBarrier2F", &CareerGamePlay::StationBarrier2F},
    {state::tag::kCompleteForest4, "CompleteForest4", &CareerGamePlay::CompleteForest4},
};
}  // namespace

// The index is zero-based, so level 4 carries 3. No catches are set, as the level ends at a
// trigger.
const Level kForestLevel4{
    .duty = state::Duty::Forest,
    .index = 3,
    .openingName = "cutscenelevel4F",
    .opening = kOpening,
    .callPanel = &CareerGamePlay::PoliceCalling4F,
    .acceptName = "Yes4F",
    .accept = kAccept,
    .finale = kFinale,
    .triggers = kTriggers,
    .yes = {"yes4F", &CareerGamePlay::yes4F},
    .no = {"no4F", &CareerGamePlay::no4F},
};

}  // namespace levels

void CareerGamePlay::yes4F() {
  acceptCall(levels::kForestLevel4);
}
void CareerGamePlay::no4F() {
  declineCall();
}

Sequence CareerGamePlay::CompleteForest4() {
  co_await forestFinale(chainOf(levels::kForestLevel4.finale));
  // Started on the controller, whoever runs this finale.
  startSequence("complete", complete());
}

}  // namespace patrol
