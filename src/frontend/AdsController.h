// On a panel: each time the panel shows, a rectangle banner takes the top banner's place and an
// interstitial is shown.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class AdsController : public Behaviour {
 public:
  PATROL_COMPONENT(AdsController)

 protected:
  void onEnable() override;
};

}  // namespace patrol
