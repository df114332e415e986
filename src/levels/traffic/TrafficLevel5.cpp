// Traffic level 5: the two-shot opening, the call, and the finale at "CompleteTraffic5".
#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"

namespace patrol {

namespace levels {

namespace {
constexpr ShotRow kOpening[] = {
    {&CareerGamePlay::Scene1Level5, 8},
    {&CareerGamePlay::Scene2Level5, 19},
};
// Easy to confuse with the accept row of level 4: that one names Scene111111Level1D, this one
// Scene111111Level1D5, with the same number beside it.
constexpr ShotRow kAccept[] = {
    {&CareerGamePlay::Scene111111Level1D5, 12.3f},
};
constexpr ShotRow kFinale[] = {
    {&CareerGamePlay::Scene3Level5, 5.8f},
    {&CareerGamePlay::Scene4Level5, 12},
    {&CareerGamePlay::Scene5Level5, 9},
    {&CareerGamePlay::Scene6Level5, 8},
};
constexpr TriggerRow kTriggers[] = {
    {state::tag::kStationBarrier2, "StationBarrier2", &CareerGamePlay::StationBarrier2},
    {state::tag::kCompleteTraffic5, "CompleteTraffic5", &CareerGamePlay::CompleteTraffic5},
};
}  // namespace

// The index is the level number less one, here 4. "Yes5" and "yes5" differ in case and fill
// different fields, so one cannot stand in for the other.
const Level kTrafficLevel5{
    .duty = state::Duty::Traffic,
    .index = 4,
    .openingName = "cutscenelevel5",
    .opening = kOpening,
    .callPanel = &CareerGamePlay::PoliceCalling5,
    .acceptName = "Yes5",
    .accept = kAccept,
    .finale = kFinale,
    .triggers = kTriggers,
    .yes = {"yes5", &CareerGamePlay::yes5},
    .no = {"no5", &CareerGamePlay::no5},
};

}  // namespace levels

void CareerGamePlay::yes5() {
  acceptCall(levels::kTrafficLevel5);
}
// Unlike yes5 it passes no level, because declineCall takes nothing from the table.
void CareerGamePlay::no5() {
  declineCall();
}

Sequence CareerGamePlay::CompleteTraffic5() {
  return trafficFinale(chainOf(levels::kTrafficLevel5.finale));
}

}  // namespace patrol
