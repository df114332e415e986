// Traffic level 4: the seven-shot opening, the call, and the finale at "CompleteTraffic4".
#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"

namespace patrol {

namespace levels {

namespace {
// The rows do not follow their scene numbers: Scene2Level4D comes first, and Scene5Level3D sits
// between Scene1Level4 and Scene2Level4. Sorting them by name would change the order of the table.
constexpr ShotRow kOpening[] = {
    {&CareerGamePlay::Scene2Level4D, 14.5f}, {&CareerGamePlay::Scene1Level4, 6},
    {&CareerGamePlay::Scene5Level3D, 9},     {&CareerGamePlay::Scene2Level4, 9},
    {&CareerGamePlay::Scene3Level4, 8},      {&CareerGamePlay::Scene4Level4, 12.5f},
    {&CareerGamePlay::Scene5Level4, 8},
};
constexpr ShotRow kAccept[] = {
    {&CareerGamePlay::Scene111111Level1D, 12.3f},
};
constexpr ShotRow kFinale[] = {
    {&CareerGamePlay::Scene6Level4, 6.5f},
    {&CareerGamePlay::Scene7Level4, 14},
    {&CareerGamePlay::Scene8Level4, 9},
    {&CareerGamePlay::Scene9Level4, 8.5f},
};
// Each row ties a tag, a volume name and a handler together, so the three must be changed as one.
// The finale's handler is reached through the second row.
constexpr TriggerRow kTriggers[] = {
    {state::tag::kStationBarrier1, "StationBarrier1", &CareerGamePlay::StationBarrier1},
    {state::tag::kCompleteTraffic4, "CompleteTraffic4", &CareerGamePlay::CompleteTraffic4},
};
}  // namespace

const Level kTrafficLevel4{
    .duty = state::Duty::Traffic,
    .index = 3,
    .openingName = "cutscenelevel4",
    .opening = kOpening,
    .callPanel = &CareerGamePlay::PoliceCalling4,
    .acceptName = "Yes4",
    .accept = kAccept,
    .finale = kFinale,
    .triggers = kTriggers,
    .yes = {"yes4", &CareerGamePlay::yes4},
    .no = {"no4", &CareerGamePlay::no4},
};

}  // namespace levels

void CareerGamePlay::yes4() {
  acceptCall(levels::kTrafficLevel4);
}
void CareerGamePlay::no4() {
  declineCall();
}

// Not a coroutine itself: it hands back the Sequence that trafficFinale makes. The shots go in by
// value, so that coroutine owns them for as long as the chain runs.
Sequence CareerGamePlay::CompleteTraffic4() {
  return trafficFinale(chainOf(levels::kTrafficLevel4.finale));
}

}  // namespace patrol
