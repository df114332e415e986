#include "platform/ui/HudWidgets.h"

#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"

namespace patrol {

bool drivingView(const ObjectSlot& driverCamera) {
  if (!driverCamera.bound()) return false;
  GameObject& cameraObject = driverCamera.get();
  auto* camera = cameraObject.getComponent<Camera>();
  return camera && viewCamera(cameraObject.runtime()) == camera;
}

float Speedometer::kmh() const {
  // Engine drawing, not game code: unbound slots hide the dial rather than throwing.
  if (!vehicle.bound() || !drivingView(driverCamera)) return -1;
  auto* body = vehicle.get().getComponent<Rigidbody>();
  if (!body) return -1;
  return std::hypot(body->velocity.x, body->velocity.z) * 3.6f;
}

}  // namespace patrol
