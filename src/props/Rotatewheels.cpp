#include "props/Rotatewheels.h"

#include "platform/core/Runtime.h"

namespace patrol {

// The smoothed frame duration is in game time, so the wheels stand still while paused.
void Rotatewheels::lateUpdate() {
  const float degrees = speed * static_cast<float>(runtime().smoothDeltaTime());
  for (ObjectSlot* wheel : {&FL, &BL, &FR, &BR})
    wheel->get().transform().rotate({degrees, 0, 0});
}

}  // namespace patrol
