// Marks a UI button as an on-screen driving control: while held, it drives the vehicle.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

struct UiFrame;
struct VehicleInput;

// Put next to a Button: `action` is throttle, brake, left, right, handbrake, horn or reset.
// The window adds what the held controls ask to the keyboard's and gamepad's input each frame,
// so touch, keys and pads all work together.
class TouchControl final : public Component {
 public:
  PATROL_COMPONENT(TouchControl)

  std::string action;

  void inspect(Inspector& in) override { PATROL_FIELD(in, action); }
};

// Adds the held, enabled driving controls of the frame to `input`. Touch steering follows the
// scene's control scheme: the left and right controls, or the shown steering wheel.
void applyTouchControls(const UiFrame& ui, VehicleInput& input);

}  // namespace patrol
