// Forest level 2: the opening, the call, and the finale at "CompleteForest2", which records
// the level through `complete`.
#include "career/CareerGamePlay.h"

namespace patrol {

Sequence CareerGamePlay::cutscenelevel2F() {
  return opening(
      {
          {&Scene1Level2F, 15},
          {&Scene2Level2F, 10},
      },
      PoliceCalling2F);
}

void CareerGamePlay::yes2F() {
  startSequence("Yes2F", Yes2F());
}
void CareerGamePlay::no2F() {
  declineCall();
}

Sequence CareerGamePlay::Yes2F() {
  return forestAccept(PoliceCalling2F, Scene4Level2D2F, Scene44Level12F);
}

Sequence CareerGamePlay::CompleteForest2() {
  std::vector<Shot> shots{
      {&Scene5Level2F, 10},
      {&Scene6Level2F, 9},
  };
  co_await forestFinale(std::move(shots));
  // Started on the controller, whoever runs this finale.
  startSequence("complete", complete());
}

}  // namespace patrol
