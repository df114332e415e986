#include "platform/ui/TouchControl.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "platform/vehicle/VehicleInput.h"

namespace patrol {

void applyTouchControls(const UiFrame& ui, VehicleInput& input) {
  float left = 0, right = 0;
  for (const UiHit& hit : ui.buttons) {
    Button* b = hit.button.get();
    if (!b || !b->held() || !b->isActiveAndEnabled() || !b->interactable()) continue;
    auto* control = b->gameObject().getComponent<TouchControl>();
    if (!control || !control->enabled()) continue;
    const std::string& a = control->action;
    if (a == "throttle") input.throttle = 1;
    if (a == "brake") input.brake = 1;
    if (a == "left") left = 1;
    if (a == "right") right = 1;
    if (a == "handbrake") input.handbrake = true;
    if (a == "horn") input.horn = true;
    if (a == "reset") input.reset = true;
  }
  input.steer = std::clamp(input.steer + right - left, -1.0f, 1.0f);
}

}  // namespace patrol
