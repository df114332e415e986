// Forest level 4: the opening, the call, and the finale at "CompleteForest4", which records
// the level through `complete`.
#include "career/CareerGamePlay.h"

namespace patrol {

Sequence CareerGamePlay::cutscenelevel4F() {
  return opening(
      {
          {&Scene1Level4F, 6},
          {&Scene2Level4F, 12},
          {&Scene3Level4F, 6},
          {&Scene4Level4F, 5},
      },
      PoliceCalling4F);
}

void CareerGamePlay::yes4F() {
  startSequence("Yes4F", Yes4F());
}
void CareerGamePlay::no4F() {
  declineCall();
}

Sequence CareerGamePlay::Yes4F() {
  return forestAccept(PoliceCalling4F, Scene4Level2D4F, Scene44Level14F);
}

Sequence CareerGamePlay::CompleteForest4() {
  std::vector<Shot> shots{
      {&Scene5Level4F, 10},
      {&Scene6Level4F, 9},
      {&Scene7Level14F, 11},
  };
  co_await forestFinale(std::move(shots));
  // Started on the controller, whoever runs this finale.
  startSequence("complete", complete());
}

}  // namespace patrol
