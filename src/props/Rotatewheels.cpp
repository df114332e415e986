#include "props/Rotatewheels.h"

#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"

namespace patrol {

// The smoothed frame duration is in game time, so the wheels stand still while paused.
void Rotatewheels::lateUpdate() {
  const float degrees = speed * static_cast<float>(runtime().smoothDeltaTime());
  // The same turn about the wheels' own x axes for all four (what rotate({degrees, 0, 0})
  // does, made once).
  const std::uint32_t bits = floatBits(degrees);
  if (!turnKnown_ || bits != turnBits_) {
    turn_ = Quat::axisAngle({1, 0, 0}, degToRad(degrees));
    turnBits_ = bits;
    turnKnown_ = true;
  }
  const Quat turn = turn_;
  for (ObjectSlot* wheel : {&FL, &BL, &FR, &BR}) {
    Transform& t = wheel->get().transform();
    t.localRotation = (t.localRotation * turn).normalized();
  }
}

}  // namespace patrol
