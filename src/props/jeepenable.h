// Sets a jeep moving along its designed path.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class jeepenable : public Behaviour {
 public:
  PATROL_COMPONENT(jeepenable)

  ObjectSlot jeep;  // carries a PathFollower, disabled until jeepstart

  void inspect(Inspector& in) override { PATROL_SLOT(in, jeep); }

  void jeepstart();
};

}  // namespace patrol
