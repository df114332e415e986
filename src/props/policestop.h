// On a computer-driven car: reaching a place tagged "policestop" stops it for good.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class policestop : public Behaviour {
 public:
  PATROL_COMPONENT(policestop)

 protected:
  void onTriggerEnter(Collider& other) override;
};

}  // namespace patrol
