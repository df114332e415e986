// The vehicle package's choice of on-screen driving controls: 0 touch buttons, 2 steering wheel.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

// The touch controls as the window reads them this frame.
struct TouchSteering {
  bool left = false;       // the left steering button is held
  bool right = false;      // the right steering button is held
  float wheelDegrees = 0;  // how far the on-screen wheel is turned, clockwise positive
};

// The player's choice outlasts scenes and runs: SetControlScheme saves it in the settings store
// and every ControlScheme takes the saved choice when it wakes (the scene's `scheme` until the
// player has chosen).
class ControlScheme : public Component {
 public:
  PATROL_COMPONENT(ControlScheme)

  static constexpr int kButtons = 0;
  static constexpr int kSteeringWheel = 2;
  // The settings key of the saved choice (the vehicle layer's own, beside the game's keys).
  static constexpr std::string_view kSettingKey = "controls.scheme";

  float wheelLock = 180;  // degrees of the on-screen wheel for full steering

  void SetControlScheme(int scheme);
  int scheme() const { return scheme_; }

  // Steering (-1 left .. 1 right) that the touch controls of the current scheme ask for. Only
  // the wheel scheme reads the wheel; any other scheme reads the buttons.
  float steerFromTouch(const TouchSteering& touch) const;
  // Whether the current scheme shows the on-screen wheel (otherwise the two buttons).
  bool showsWheel() const { return scheme_ == kSteeringWheel; }

  void inspect(Inspector& in) override {
    in.field("scheme", scheme_);
    PATROL_FIELD(in, wheelLock);
  }

 protected:
  void awake() override;

 private:
  int scheme_ = kButtons;
};

}  // namespace patrol
