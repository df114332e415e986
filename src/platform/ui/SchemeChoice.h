// Marks a button as the choice of one control scheme: while the scene's control scheme is that
// one, the button is drawn as the selected choice (so the player sees which scheme is on).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class SchemeChoice : public Component {
 public:
  PATROL_COMPONENT(SchemeChoice)

  int scheme = 0;  // ControlScheme::kButtons or ControlScheme::kSteeringWheel

  void inspect(Inspector& in) override { PATROL_FIELD(in, scheme); }
};

}  // namespace patrol
