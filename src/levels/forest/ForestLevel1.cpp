// Forest level 1: the opening, the call, and the finale at the "CompleteForest1" volume,
// which shows the panel itself and records nothing.
#include "career/CareerGamePlay.h"

namespace patrol {

Sequence CareerGamePlay::cutscenelevel1F() {
  return opening(
      {
          {&Scene011Level1F, 5},
          {&Scene1Level1F, 17},
          {&Scene2Level1F, 8},
          {&Scene3Level1F, 5},
      },
      PoliceCalling1F);
}

void CareerGamePlay::yes1F() {
  startSequence("Yes1F", Yes1F());
}
void CareerGamePlay::no1F() {
  declineCall();
}

Sequence CareerGamePlay::Yes1F() {
  return forestAccept(PoliceCalling1F, Scene4Level2D1, Scene44Level1F);
}

Sequence CareerGamePlay::CompleteForest1() {
  std::vector<Shot> shots{
      {&Scene5Level1F, 10},
      {&Scene6Level1F, 9},
      {&Scene7Level1F, 13},
      {&Scene8Level1F, 10},
  };
  co_await forestFinale(std::move(shots));
  Complete->setActive(true);
}

}  // namespace patrol
