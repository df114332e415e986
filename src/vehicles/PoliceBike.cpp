#include "vehicles/PoliceBike.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Rigidbody.h"

namespace patrol {

std::vector<Vehicle::Wheel> PoliceBike::layout() const {
  std::vector<Wheel> w(2);
  w[0].connection = {0, wheelHeight, wheelbase / 2};   // front
  w[1].connection = {0, wheelHeight, -wheelbase / 2};  // rear
  w[0].steered = true;
  w[1].driven = true;
  w[1].handbraked = true;
  return w;
}

void PoliceBike::onBodyFound(Rigidbody& body) {
  // Two wheels in a line cannot stand on their own: the chassis turns only about the vertical.
  body.keepUpright = true;
}

void PoliceBike::afterStep(PhysicsWorld& world, float dt) {
  Vehicle::afterStep(world, dt);
  auto* rb = gameObject().getComponent<Rigidbody>();
  if (!rb) return;
  // Lean that balances the turn: tan(lean) = sideways acceleration / g.
  float sideways = rb->angularVelocity.y * forwardSpeed();
  float target = std::clamp(radToDeg(std::atan(sideways / 9.81f)), -maxLean, maxLean);
  lean_ += std::clamp(target - lean_, -leanSpeed * dt, leanSpeed * dt);
}

void PoliceBike::drawExtras() {
  if (!leanModel.bound()) return;
  // A roll about the forward axis; leaning right lowers the right side.
  leanModel->transform().localRotation = Quat::axisAngle({0, 0, 1}, -degToRad(lean_));
}

}  // namespace patrol
