// Traffic level 3: the opening, the call, and the finale at the "CompleteTraffic3" volume.
#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"

namespace patrol {

namespace levels {

namespace {
// The names kOpening, kAccept, kFinale and kTriggers recur in the other level files; the unnamed
// namespace keeps each set private to its own file.
constexpr ShotRow kOpening[] = {
    {&CareerGamePlay::Scene1Level3, 13},
    {&CareerGamePlay::Scene2Level3, 14.5f},
    {&CareerGamePlay::Scene3Level3, 26.5f},
};
constexpr ShotRow kAccept[] = {
    {&CareerGamePlay::Scene4Level3, 12.3f},
};
constexpr ShotRow kFinale[] = {
    {&CareerGamePlay::Scene5Level3, 9},  {&CareerGamePlay::Scene6Level3, 9},
    {&CareerGamePlay::Scene7Level3, 15}, {&CareerGamePlay::Scene8Level3, 9},
    {&CareerGamePlay::Scene9Level3, 10},
};
constexpr TriggerRow kTriggers[] = {
    {state::tag::kCompleteTraffic3, "CompleteTraffic3", &CareerGamePlay::CompleteTraffic3},
};
}  // namespace

// The index counts from 0, so level 3 stores 2. Designated initializers must keep the order in
// which Level declares its fields.
const Level kTrafficLevel3{
    .duty = state::Duty::Traffic,
    .index = 2,
    .openingName = "cutscenelevel3",
    .opening = kOpening,
    .callPanel = &CareerGamePlay::PoliceCalling3,
    .acceptName = "Yes3",
    .accept = kAccept,
    .finale = kFinale,
    .triggers = kTriggers,
    .yes = {"yes3", &CareerGamePlay::yes3},
    .no = {"no3", &CareerGamePlay::no3},
};

}  // namespace levels

void CareerGamePlay::yes3() {
  acceptCall(levels::kTrafficLevel3);
}
void CareerGamePlay::no3() {
  declineCall();
}

// Reads the rows back out of the level table, so the table stays the one place to edit.
// trafficFinale hides BikeUI and sets the drag before the chain, and shows Complete once the chain
// has ended.
Sequence CareerGamePlay::CompleteTraffic3() {
  return trafficFinale(chainOf(levels::kTrafficLevel3.finale));
}

}  // namespace patrol
