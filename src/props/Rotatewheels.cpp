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
  GameObject* const wheels[4] = {FL.tryGet(), BL.tryGet(), FR.tryGet(), BR.tryGet()};
  bool apart = true;  // four wheels, four objects
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      apart = apart && wheels[i] && wheels[i] != wheels[j];
  if (apart && wheels[3]) {
    Quat* const spins[4] = {
        &wheels[0]->transform().localRotation, &wheels[1]->transform().localRotation,
        &wheels[2]->transform().localRotation, &wheels[3]->transform().localRotation};
    multiplyNormalized4(spins, turn);
    return;
  }
  // A wheel missing (the ones before it turn, then the slot reports it) or one shared by two
  // slots (it turns twice): one at a time.
  for (ObjectSlot* wheel : {&FL, &BL, &FR, &BR}) {
    Transform& t = wheel->get().transform();
    t.localRotation = (t.localRotation * turn).normalized();
  }
}

}  // namespace patrol
