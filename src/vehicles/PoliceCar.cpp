#include "vehicles/PoliceCar.h"

namespace patrol {

std::vector<Vehicle::Wheel> PoliceCar::layout() const {
  float x = track / 2, z = wheelbase / 2;
  std::vector<Wheel> w(4);
  w[0].connection = {-x, wheelHeight, z};   // front left
  w[1].connection = {x, wheelHeight, z};    // front right
  w[2].connection = {-x, wheelHeight, -z};  // rear left
  w[3].connection = {x, wheelHeight, -z};   // rear right
  w[0].steered = w[1].steered = true;
  w[2].driven = w[3].driven = true;
  w[2].handbraked = w[3].handbraked = true;
  return w;
}

}  // namespace patrol
