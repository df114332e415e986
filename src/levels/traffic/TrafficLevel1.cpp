// Traffic level 1: the opening, the call, and the finale at the "CompleteTraffic1" volume.
#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"

namespace patrol {

namespace levels {

namespace {
// Sets out one traffic level as data, with thin handlers that feed it to the shared call and
// finale code. Shot rows name controller slots by member pointer, and chainOf binds them to the
// running controller when a chain is needed.
constexpr ShotRow kOpening[] = {
    {&CareerGamePlay::Scene11Level1, 11},
    {&CareerGamePlay::Scene111Level1, 12.5f},
    {&CareerGamePlay::Scene1111Level1, 15},
    {&CareerGamePlay::Scene11111Level1, 18},
};
constexpr ShotRow kAccept[] = {
    {&CareerGamePlay::Scene111111Level1, 12.3f},
};
constexpr ShotRow kFinale[] = {
    {&CareerGamePlay::Scene2Level1, 9},  {&CareerGamePlay::Scene3Level1, 9},
    {&CareerGamePlay::Scene4Level1, 15}, {&CareerGamePlay::Scene5Level1, 9},
    {&CareerGamePlay::Scene6Level1, 8},
};
constexpr TriggerRow kTriggers[] = {
    {state::tag::kCompleteTraffic1, "CompleteTraffic1", &CareerGamePlay::CompleteTraffic1},
};
}  // namespace

const Level kTrafficLevel1{
    .duty = state::Duty::Traffic,
    .index = 0,
    .openingName = "cutscenelevel1",
    .opening = kOpening,
    .callPanel = &CareerGamePlay::PoliceCalling,
    .acceptName = "Yes1",
    .accept = kAccept,
    .finale = kFinale,
    .triggers = kTriggers,
    .yes = {"yes1", &CareerGamePlay::yes1},
    .no = {"no1", &CareerGamePlay::no1},
};

}  // namespace levels

void CareerGamePlay::yes1() {
  acceptCall(levels::kTrafficLevel1);
}
void CareerGamePlay::no1() {
  declineCall();
}

Sequence CareerGamePlay::CompleteTraffic1() {
  // Passes on trafficFinale's own sequence and adds no step after it, so whatever ends this level
  // happens there.
  return trafficFinale(chainOf(levels::kTrafficLevel1.finale));
}

}  // namespace patrol
