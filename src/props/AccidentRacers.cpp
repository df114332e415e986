/*
 * Reacts to a bus-tagged collider by switching off path following and wheel turning, then leaves
 * the timed effects to a sequence.
 */
#include "props/AccidentRacers.h"

#include "platform/paths/PathFollower.h"
#include "props/Rotatewheels.h"
#include "state/Catalogue.h"

namespace patrol {

void AccidentRacers::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(state::tag::kBus)) return;
  gameObject().component<PathFollower>().setEnabled(false);
  gameObject().component<Rotatewheels>().setEnabled(false);
  startSequence("fire", fire());
}

Sequence AccidentRacers::fire() {
  bomb->play();
  // Suspends this coroutine, not the frame.
  co_await wait(0.5f);
  Fire->setActive(true);
}

}  // namespace patrol
