/*
 * Lets only a player-tagged collider advance the chain.
 */
#include "props/CheckPoint.h"

#include "platform/core/Runtime.h"
#include "platform/ui/Sprite.h"
#include "state/Catalogue.h"

namespace patrol {

void CheckPoint::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(state::tag::kPlayer)) return;
  first.component<Sprite>().setColor(kPassed);
  Next->setActive(true);
  // Comes last because the slots used above belong to this object's component.
  runtime().destroy(gameObject());
}

}  // namespace patrol
