/*
 * Works out what the HUD pieces show: tween progress and blinking from the time since enabling,
 * whether a parent button is locked, and the speed, which kmh() gives only while drivingView()
 * holds.
 */
#include "platform/ui/HudWidgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"

namespace patrol {

float UiTween::progress() const {
  // The floor keeps a zero duration from dividing by zero.
  double t = (shownFor_ - delay) / std::max(duration, 0.001f);
  float p = static_cast<float>(std::clamp(t, 0.0, 1.0));
  // Halfway through the time, 1 - 0.5 cubed puts it at 0.875.
  return 1 - (1 - p) * (1 - p) * (1 - p);  // eases out
}

bool UiTween::blinkOn() const {
  if (blinkPeriod <= 0 || shownFor_ < delay + duration) return false;
  // With a period of 0.5, the first half second keeps the own colour and the next shows
  // `blinkColor`.
  return std::fmod(shownFor_ - delay - duration, 2.0 * blinkPeriod) >= blinkPeriod;
}

bool parentLocked(const GameObject& object) {
  const GameObject* parent = object.parent();
  auto* button = parent ? parent->getComponent<Button>() : nullptr;
  return button && !button->interactable();
}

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
