#include "platform/physics/Rigidbody.h"

#include "platform/core/Runtime.h"

namespace patrol {

void Rigidbody::setLinearDrag(float drag) {
  if (runtime().tracing())
    runtime().trace("drag",
                    {{"object", gameObject().name()}, {"value", static_cast<double>(drag)}});
  drag_ = drag;
}

}  // namespace patrol
