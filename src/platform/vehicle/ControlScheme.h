// The vehicle package's choice of on-screen driving controls: 0 touch buttons, 2 steering wheel.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class ControlScheme : public Component {
 public:
  PATROL_COMPONENT(ControlScheme)

  static constexpr int kButtons = 0;
  static constexpr int kSteeringWheel = 2;

  void SetControlScheme(int scheme);
  int scheme() const { return scheme_; }

  void inspect(Inspector& in) override { in.field("scheme", scheme_); }

 private:
  int scheme_ = kButtons;
};

}  // namespace patrol
