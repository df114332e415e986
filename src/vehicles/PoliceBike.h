// The police motorbike: two wheels under a narrow chassis that the physics keeps upright; its
// lean into turns is drawn (on `leanModel`), not simulated.
#pragma once

#include "platform/vehicle/Vehicle.h"

namespace patrol {

class PoliceBike : public Vehicle {
 public:
  PATROL_COMPONENT(PoliceBike)

  PoliceBike() {
    maxSpeed = 28;
    maxSteerAngle = 30;
    acceleration = 8;
  }

  float wheelbase = 1.45f;  // metres
  float maxLean = 40;       // degrees
  float leanSpeed = 90;     // degrees per second
  ObjectSlot leanModel;     // optional: the drawn bike and rider, rolled by the lean

  // Degrees, positive leaning right (into a right turn).
  float leanAngle() const { return lean_; }

  void inspect(Inspector& in) override {
    Vehicle::inspect(in);
    PATROL_FIELD(in, wheelbase);
    PATROL_FIELD(in, maxLean);
    PATROL_FIELD(in, leanSpeed);
    PATROL_SLOT(in, leanModel);
  }

  void afterStep(PhysicsWorld& world, float seconds) override;

 protected:
  std::vector<Wheel> layout() const override;
  void onBodyFound(Rigidbody& body) override;
  void drawExtras() override;

 private:
  float lean_ = 0;
};

}  // namespace patrol
