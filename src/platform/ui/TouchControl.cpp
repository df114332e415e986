/*
 * Turns what the player holds on the screen into vehicle input for one frame. Held controls set
 * pedals and flags directly, while left, right and the wheel's angle are gathered first, because
 * the control scheme decides how they become one steering value. That value is added to the
 * steering already in the input, so the other devices keep their share.
 */
#include "platform/ui/TouchControl.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/SteeringWheel.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/VehicleInput.h"

namespace patrol {

void applyTouchControls(const UiFrame& ui, VehicleInput& input) {
  TouchSteering touch;
  for (const UiHit& hit : ui.buttons) {
    Button* b = hit.button.get();
    if (!b || !b->held() || !b->isActiveAndEnabled() || !b->interactable()) continue;
    auto* control = b->gameObject().getComponent<TouchControl>();
    if (!control || !control->enabled()) continue;
    const std::string& a = control->action;
    if (a == "throttle") input.throttle = 1;
    if (a == "brake") input.brake = 1;
    if (a == "left") touch.left = true;
    if (a == "right") touch.right = true;
    if (a == "handbrake") input.handbrake = true;
    if (a == "horn") input.horn = true;
    if (a == "reset") input.reset = true;
  }
  for (const UiWheel& w : ui.wheels)
    if (SteeringWheel* wheel = w.wheel.get(); wheel && wheel->isActiveAndEnabled()) {
      // The first live wheel in the list gives the angle; further ones are ignored.
      touch.wheelDegrees = wheel->degrees();
      break;
    }
  // With no control scheme in the scene the buttons steer, as under the buttons scheme.
  float steer = (touch.right ? 1.0f : 0.0f) - (touch.left ? 1.0f : 0.0f);
  if (ControlScheme* scheme = ui.controlScheme.get()) steer = scheme->steerFromTouch(touch);
  // A key at -1 and a touch at 1 cancel to 0; two full lefts stay at -1.
  input.steer = std::clamp(input.steer + steer, -1.0f, 1.0f);
}

}  // namespace patrol
