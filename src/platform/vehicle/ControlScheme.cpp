/*
 * Keeps the chosen touch scheme in step with the saved setting and turns touch input into steering
 * from -1 to 1.
 */
#include "platform/vehicle/ControlScheme.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"

namespace patrol {

void ControlScheme::SetControlScheme(int scheme) {
  if (runtime().tracing())
    runtime().trace("control_scheme",
                    {{"object", gameObject().name()}, {"value", static_cast<long long>(scheme)}});
  scheme_ = scheme;
  runtime().settingsStore().setInt(kSettingKey, scheme);
}

void ControlScheme::awake() {
  SettingsStore& store = runtime().settingsStore();
  if (store.hasKey(kSettingKey)) scheme_ = store.getInt(kSettingKey);
}

float ControlScheme::steerFromTouch(const TouchSteering& touch) const {
  if (scheme_ == kSteeringWheel) {
    // With a lock of 90, -45 degrees steers -0.5.
    if (!std::isfinite(touch.wheelDegrees) || wheelLock <= 0) return 0;
    return std::clamp(touch.wheelDegrees / wheelLock, -1.0f, 1.0f);
  }
  // Holding both buttons cancels out to 0.
  return (touch.right ? 1.0f : 0.0f) - (touch.left ? 1.0f : 0.0f);
}

}  // namespace patrol
