// The police car: four wheels, front steered, rear driven, handbrake on the rear.
#pragma once

#include "platform/vehicle/Vehicle.h"

namespace patrol {

class PoliceCar : public Vehicle {
 public:
  PATROL_COMPONENT(PoliceCar)

  float wheelbase = 2.6f;  // front to rear axle, metres
  float track = 1.6f;      // left to right wheel, metres

  void inspect(Inspector& in) override {
    Vehicle::inspect(in);
    PATROL_FIELD(in, wheelbase);
    PATROL_FIELD(in, track);
  }

 protected:
  std::vector<Wheel> layout() const override;
};

}  // namespace patrol
