#include "platform/core/Math.h"

#include <algorithm>

namespace patrol {

Quat Quat::euler(Vec3 degrees) {
  Quat qx = axisAngle({1, 0, 0}, degToRad(degrees.x));
  Quat qy = axisAngle({0, 1, 0}, degToRad(degrees.y));
  Quat qz = axisAngle({0, 0, 1}, degToRad(degrees.z));
  return (qy * qx * qz).normalized();
}

Vec3 Quat::eulerDegrees() const {
  // Inverse of qy * qx * qz.
  float sinX = 2.0f * (w * x - y * z);
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
  float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  return {radToDeg(ex), radToDeg(ey), radToDeg(ez)};
}

Quat slerp(Quat a, Quat b, float t) {
  float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  if (d < 0) {
    b = {-b.w, -b.x, -b.y, -b.z};
    d = -d;
  }
  if (d > 0.9995f) {
    return Quat{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                a.z + (b.z - a.z) * t}
        .normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
}

}  // namespace patrol
