// Traffic level 3: the opening, the call, and the finale at the "CompleteTraffic3" volume.
#include "career/CareerGamePlay.h"

namespace patrol {

Sequence CareerGamePlay::cutscenelevel3() {
  return opening(
      {
          {&Scene1Level3, 13},
          {&Scene2Level3, 14.5f},
          {&Scene3Level3, 26.5f},
      },
      PoliceCalling3);
}

void CareerGamePlay::yes3() {
  startSequence("Yes3", Yes3());
}
void CareerGamePlay::no3() {
  declineCall();
}

Sequence CareerGamePlay::Yes3() {
  return trafficAccept(PoliceCalling3, Scene4Level3);
}

Sequence CareerGamePlay::CompleteTraffic3() {
  return trafficFinale({
      {&Scene5Level3, 9},
      {&Scene6Level3, 9},
      {&Scene7Level3, 15},
      {&Scene8Level3, 9},
      {&Scene9Level3, 10},
  });
}

}  // namespace patrol
