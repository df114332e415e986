#include "platform/vehicle/ControlScheme.h"

#include "platform/core/Runtime.h"

namespace patrol {

void ControlScheme::SetControlScheme(int scheme) {
  if (runtime().tracing())
    runtime().trace("control_scheme",
                    {{"object", gameObject().name()}, {"value", static_cast<long long>(scheme)}});
  scheme_ = scheme;
}

}  // namespace patrol
