// A stop zone for computer-driven traffic: a traffic car halts inside it, wheels still, and
// drives on from the same place when it leaves.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class TrafficStop : public Behaviour {
 public:
  PATROL_COMPONENT(TrafficStop)

 protected:
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace patrol
