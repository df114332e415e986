// The splash screen: hands over to the main menu after a fixed time.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class Splace : public Behaviour {
 public:
  PATROL_COMPONENT(Splace)

  static constexpr float kShowSeconds = 7;

  // Loads the main menu; reached only through the delayed call the splash schedules.
  void Next();

 protected:
  void start() override;
};

}  // namespace patrol
