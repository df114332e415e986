// What the player asks of the vehicle this frame, from keyboard and gamepad (the window fills it).
#pragma once

namespace patrol {

// Registered as a runtime service (`runtime.service<VehicleInput>()`) by the window; absent
// headless unless a runner provides one. Axes are 0..1 (steer -1 left .. 1 right).
struct VehicleInput {
  float throttle = 0;
  float brake = 0;
  float steer = 0;
  bool handbrake = false;
  bool horn = false;
  bool reset = false;  // R / gamepad Y: back on the road at the last checkpoint
};

}  // namespace patrol
