// The level selection controller. Its three selected-level indices outlive every scene load;
// the career scene reads them to know which level of each duty to play.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class CityLevelSelect : public Behaviour {
 public:
  PATROL_COMPONENT(CityLevelSelect)

  // The selected level of each duty, 0-based; 0 when the application starts, never stored.
  static int Trafficlevel;
  static int ForestLevel;
  static int VillageLevel;
};

}  // namespace patrol
