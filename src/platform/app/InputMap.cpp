#include "platform/app/InputMap.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

VehicleInput drivingInput(const HeldInput& held) {
  VehicleInput in;
  auto any = [&](Key a, Key b) { return held.held(a) || held.held(b); };
  in.throttle = any(Key::W, Key::Up) ? 1.0f : 0.0f;
  in.brake = any(Key::S, Key::Down) ? 1.0f : 0.0f;
  in.steer = (any(Key::D, Key::Right) ? 1.0f : 0.0f) - (any(Key::A, Key::Left) ? 1.0f : 0.0f);
  in.handbrake = held.held(Key::Space);
  in.horn = held.held(Key::H);
  in.reset = held.held(Key::R);
  for (const PadState& pad : held.pads) {
    float stick = std::clamp(pad.leftX, -1.0f, 1.0f);
    if (std::fabs(stick) > kStickDeadZone)
      in.steer += (stick - std::copysign(kStickDeadZone, stick)) / (1 - kStickDeadZone);
    in.throttle = std::max(in.throttle, std::clamp(pad.rightTrigger, 0.0f, 1.0f));
    in.brake = std::max(in.brake, std::clamp(pad.leftTrigger, 0.0f, 1.0f));
    in.handbrake = in.handbrake || pad.a;
    in.horn = in.horn || pad.x;
    in.reset = in.reset || pad.y;
  }
  in.steer = std::clamp(in.steer, -1.0f, 1.0f);
  return in;
}

Command commandForKey(Key key) {
  switch (key) {
    case Key::Escape:
    case Key::Back:
      return Command::Pause;
    case Key::F12:
      return Command::Screenshot;
    default:
      return Command::None;
  }
}

Command commandForPad(PadButton button) {
  return button == PadButton::Start ? Command::Pause : Command::None;
}

bool GameInput::pressPause() const {
  Button* b = ui_.buttonForHandler("pause");
  return b && b->press();
}

void GameInput::command(Command c) {
  switch (c) {
    case Command::Pause:
      if (overlay_ && overlay_->back()) return;
      pressPause();
      return;
    case Command::Screenshot:
      screenshot_ = true;
      return;
    case Command::None:
      return;
  }
}

void GameInput::focusLost() {
  pointer_.cancelAll();
  pressPause();
}

VehicleInput GameInput::drive(const HeldInput& held) const {
  if (overlay_ && overlay_->blocksInput()) return {};
  VehicleInput in = drivingInput(held);
  applyTouchControls(ui_, in);
  return in;
}

bool GameInput::takeScreenshotRequest() {
  bool wanted = screenshot_;
  screenshot_ = false;
  return wanted;
}

}  // namespace patrol
