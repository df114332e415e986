// Traffic level 1: the opening, the call, and the finale at the "CompleteTraffic1" volume.
#include "career/CareerGamePlay.h"

namespace patrol {

Sequence CareerGamePlay::cutscenelevel1() {
  return opening(
      {
          {&Scene11Level1, 11},
          {&Scene111Level1, 12.5f},
          {&Scene1111Level1, 15},
          {&Scene11111Level1, 18},
      },
      PoliceCalling);
}

void CareerGamePlay::yes1() {
  startSequence("Yes1", Yes1());
}
void CareerGamePlay::no1() {
  declineCall();
}

Sequence CareerGamePlay::Yes1() {
  return trafficAccept(PoliceCalling, Scene111111Level1);
}

Sequence CareerGamePlay::CompleteTraffic1() {
  return trafficFinale({
      {&Scene2Level1, 9},
      {&Scene3Level1, 9},
      {&Scene4Level1, 15},
      {&Scene5Level1, 9},
      {&Scene6Level1, 8},
  });
}

}  // namespace patrol
