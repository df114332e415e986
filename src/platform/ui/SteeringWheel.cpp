#include "platform/ui/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

namespace {
constexpr float kDegreesPerRadian = 57.29577951f;
// Within this share of the radius the pointer's angle jumps about with every pixel.
constexpr float kDeadRadius = 0.15f;
}  // namespace

bool SteeringWheel::pointerAngle(const UiBox& box, float x, float y, float& degrees) const {
  float dx = x - (box.x + box.w / 2), dy = y - (box.y + box.h / 2);
  float radius = std::min(box.w, box.h) / 2;
  if (!std::isfinite(dx) || !std::isfinite(dy) || std::hypot(dx, dy) < radius * kDeadRadius)
    return false;
  // y grows downwards, so atan2 turns clockwise on screen.
  degrees = std::atan2(dy, dx) * kDegreesPerRadian;
  return true;
}

void SteeringWheel::grab(const UiBox& box, float x, float y) {
  grabbed_ = true;
  hasLast_ = pointerAngle(box, x, y, last_);
}

void SteeringWheel::drag(const UiBox& box, float x, float y) {
  if (!grabbed_) return;
  float now = 0;
  if (!pointerAngle(box, x, y, now)) {
    hasLast_ = false;
    return;
  }
  if (hasLast_) {
    // The shorter way round, so crossing the left side (±180) is a small turn, not a full one.
    float step = std::remainder(now - last_, 360.0f);
    float limit = std::max(0.0f, maxDegrees);
    degrees_ = std::clamp(degrees_ + step, -limit, limit);
  }
  last_ = now;
  hasLast_ = true;
}

void SteeringWheel::release() {
  grabbed_ = false;
  hasLast_ = false;
}

void SteeringWheel::update() {
  if (grabbed_) return;
  float step = std::max(0.0f, returnSpeed) * static_cast<float>(runtime().deltaTime());
  if (std::fabs(degrees_) <= step)
    degrees_ = 0;
  else
    degrees_ -= std::copysign(step, degrees_);
}

}  // namespace patrol
