// The wheel spinner: turns a car model's four wheels every frame, after all other per-frame work,
// so a car moved along a path looks as if it drives. Disabling it freezes the wheels.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Slots.h"

namespace patrol {

class Rotatewheels : public Behaviour {
 public:
  PATROL_COMPONENT(Rotatewheels)

  ObjectSlot FL;    // front-left wheel
  ObjectSlot BL;    // back-left wheel
  ObjectSlot FR;    // front-right wheel
  ObjectSlot BR;    // back-right wheel
  float speed = 0;  // degrees per second of game time; negative turns the wheels backwards

  void inspect(Inspector& in) override {
    PATROL_SLOT(in, FL);
    PATROL_SLOT(in, BL);
    PATROL_SLOT(in, FR);
    PATROL_SLOT(in, BR);
    PATROL_FIELD(in, speed);
  }

 protected:
  void lateUpdate() override;

 private:
  // The turn made for a frame of `turnBits_` degrees (the same every frame at a steady rate).
  Quat turn_;
  std::uint32_t turnBits_ = 0;
  bool turnKnown_ = false;
};

}  // namespace patrol
