// Traffic level 4: the seven-shot opening, the call, and the finale at "CompleteTraffic4".
#include "career/CareerGamePlay.h"

namespace patrol {

Sequence CareerGamePlay::cutscenelevel4() {
  return opening(
      {
          {&Scene2Level4D, 14.5f},
          {&Scene1Level4, 6},
          {&Scene5Level3D, 9},
          {&Scene2Level4, 9},
          {&Scene3Level4, 8},
          {&Scene4Level4, 12.5f},
          {&Scene5Level4, 8},
      },
      PoliceCalling4);
}

void CareerGamePlay::yes4() {
  startSequence("Yes4", Yes4());
}
void CareerGamePlay::no4() {
  declineCall();
}

Sequence CareerGamePlay::Yes4() {
  return trafficAccept(PoliceCalling4, Scene111111Level1D);
}

Sequence CareerGamePlay::CompleteTraffic4() {
  return trafficFinale({
      {&Scene6Level4, 6.5f},
      {&Scene7Level4, 14},
      {&Scene8Level4, 9},
      {&Scene9Level4, 8.5f},
  });
}

}  // namespace patrol
