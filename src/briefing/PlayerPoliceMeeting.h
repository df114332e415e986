// On the player's vehicle in the briefing: the barrier and meeting volumes start the briefing's
// sequences, each once.
#pragma once

#include "briefing/PoliceMeeting.h"
#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class PlayerPoliceMeeting : public Behaviour {
 public:
  PATROL_COMPONENT(PlayerPoliceMeeting)

  ComponentSlot<PoliceMeeting> manager;

  void inspect(Inspector& in) override { PATROL_SLOT(in, manager); }

 protected:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace patrol
