// What the traffic and forest scripts share: the scene chain of their cut-scenes, the opening,
// the answers to a police call.
#include "career/CareerGamePlay.h"
#include "career/LevelTable.h"
#include "platform/core/Runtime.h"
#include "state/Catalogue.h"

namespace patrol {

namespace {
// Every cut-scene puts the transition overlay up for this long between two shots.
constexpr float kTransitionSeconds = 2;
}  // namespace

Sequence CareerGamePlay::sceneChain(std::vector<Shot> shots) {
  for (const Shot& s : shots) {
    s.shot->get().setActive(true);
    co_await wait(s.seconds);
    Transition->setActive(true);
    co_await wait(kTransitionSeconds);
    Transition->setActive(false);
    s.shot->get().setActive(false);
  }
}

std::vector<CareerGamePlay::Shot> CareerGamePlay::chainOf(std::span<const levels::ShotRow> rows) {
  std::vector<Shot> out;
  for (const levels::ShotRow& row : rows)
    out.push_back({&(this->*row.shot), row.seconds});
  return out;
}

Sequence CareerGamePlay::opening(std::vector<Shot> shots, ObjectSlot& callPanel) {
  Skip->setActive(true);
  co_await sceneChain(std::move(shots));
  callPanel->setActive(true);
}

void CareerGamePlay::acceptCall(const levels::Level& level) {
  startSequence(level.acceptName, accept(level));
}

Sequence CareerGamePlay::accept(const levels::Level& level) {
  (this->*level.callPanel)->setActive(false);
  co_await sceneChain(chainOf(level.accept));
  if (level.duty == state::Duty::Traffic) {
    BikeUI->setActive(true);
  } else {
    CarUI->setActive(true);
    Dog->setActive(true);
  }
  Skip->setActive(false);
}

void CareerGamePlay::declineCall() {
  click->play();
  runtime().loadScene(state::kMainMenu);
  // The banner scene start put up; the main menu does not want it.
  runtime().ads().HideTopLeftBanner();
}

}  // namespace patrol
