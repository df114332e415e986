#include "props/Rotatewheels.h"

#include "platform/core/Runtime.h"

namespace patrol {

// The smoothed frame duration is in game time, so the wheels stand still while paused.
void Rotatewheels::lateUpdate() {
  const float degrees = speed * static_cast<float>(runtime().smoothDeltaTime());
  // The same turn about the wheels' own x axes for all four (what rotate({degrees, 0, 0})
  // does, made once).
  const Quat turn = Quat::axisAngle({1, 0, 0}, degToRad(degrees));
  for (ObjectSlot* wheel : {&FL, &BL, &FR, &BR}) {
    Transform& t = wheel->get().transform();
    t.localRotation = (t.localRotation * turn).normalized();
  }
}

}  // namespace patrol
