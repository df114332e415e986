// Traffic level 5: the two-shot opening, the call, and the finale at "CompleteTraffic5".
#include "career/CareerGamePlay.h"

namespace patrol {

Sequence CareerGamePlay::cutscenelevel5() {
  return opening(
      {
          {&Scene1Level5, 8},
          {&Scene2Level5, 19},
      },
      PoliceCalling5);
}

void CareerGamePlay::yes5() {
  startSequence("Yes5", Yes5());
}
void CareerGamePlay::no5() {
  declineCall();
}

Sequence CareerGamePlay::Yes5() {
  return trafficAccept(PoliceCalling5, Scene111111Level1D5);
}

Sequence CareerGamePlay::CompleteTraffic5() {
  return trafficFinale({
      {&Scene3Level5, 5.8f},
      {&Scene4Level5, 12},
      {&Scene5Level5, 9},
      {&Scene6Level5, 8},
  });
}

}  // namespace patrol
