/*
 * Stores the siren's on/off state and, while tracing, logs each call, repeats included.
 */
#include "platform/vehicle/PoliceSiren.h"

#include "platform/core/Runtime.h"

namespace patrol {

void PoliceSiren::SetSiren(bool on) {
  if (runtime().tracing())
    runtime().trace("siren", {{"object", gameObject().name()}, {"value", on}});
  on_ = on;
}

}  // namespace patrol
