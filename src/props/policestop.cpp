#include "props/policestop.h"

#include "platform/paths/PathFollower.h"
#include "props/Rotatewheels.h"
#include "state/Catalogue.h"

namespace patrol {

// Nothing enables the follower again, so the car stands where it stopped for the whole level.
void policestop::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(state::tag::kPolicestop)) return;
  gameObject().component<PathFollower>().setEnabled(false);
  gameObject().component<Rotatewheels>().setEnabled(false);
}

}  // namespace patrol
