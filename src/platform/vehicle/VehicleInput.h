// What the player asks of the vehicle this frame; keyboard, gamepad and touch all fill it.
#pragma once

namespace patrol {

// A runner may register one as a runtime service (`runtime.service<VehicleInput>()`); the
// player's vehicle then reads it, otherwise its own `input`. Axes 0..1, steer -1 left .. 1 right.
struct VehicleInput {
  float throttle = 0;
  float brake = 0;  // brakes while rolling forward, reverses once stopped
  float steer = 0;
  bool handbrake = false;
  bool horn = false;
  bool reset = false;  // back on the road at the last checkpoint (on the press)
};

}  // namespace patrol
