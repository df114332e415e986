// The contact handler of the player's vehicle in the career scene: tagged trigger volumes and
// targets start the career controller's finales, chases, catches, station entries and failure.
#pragma once

#include "career/CareerGamePlay.h"
#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class PlayerGamePlay : public Behaviour {
 public:
  PATROL_COMPONENT(PlayerGamePlay)

  ComponentSlot<CareerGamePlay> manager;  // the scene's career controller

  void inspect(Inspector& in) override { PATROL_SLOT(in, manager); }

 protected:
  // The sequences started here are owned by this handler, so the controller's skip leaves
  // them running.
  void onTriggerEnter(Collider& other) override;
  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace patrol
