// On a place the player's vehicle is put back at (a checkpoint): the vehicle stands there facing
// `toward`, the way on along the route, rather than the way it came in.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class ResetFacing : public Component {
 public:
  PATROL_COMPONENT(ResetFacing)

  ObjectSlot toward;  // the next checkpoint, or the goal the route leads to

  void inspect(Inspector& in) override { PATROL_SLOT(in, toward); }
};

}  // namespace patrol
