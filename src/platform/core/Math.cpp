/*
 * Converts between Euler angles and quaternions, multiplies four rotations at once and
 * interpolates between two. euler and eulerDegrees depend on the same product, qy * qx * qz, so a
 * change of order in one must be made in the other.
 */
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
  // Rounding can push the value just past 1, where asin would return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
  float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  return {radToDeg(ex), radToDeg(ey), radToDeg(ez)};
}

void multiplyNormalized4(Quat* const q[4], Quat by) {
  // Four lanes, one quaternion each; written as operator* and normalized() are, term by term and
  // in the same order, so each lane rounds exactly as the one-at-a-time code does.
  using F4 = float __attribute__((vector_size(16)));
  const F4 w = {q[0]->w, q[1]->w, q[2]->w, q[3]->w};
  const F4 x = {q[0]->x, q[1]->x, q[2]->x, q[3]->x};
  const F4 y = {q[0]->y, q[1]->y, q[2]->y, q[3]->y};
  const F4 z = {q[0]->z, q[1]->z, q[2]->z, q[3]->z};
  const F4 rw = w * by.w - x * by.x - y * by.y - z * by.z;
  const F4 rx = w * by.x + x * by.w + y * by.z - z * by.y;
  const F4 ry = w * by.y - x * by.z + y * by.w + z * by.x;
  const F4 rz = w * by.z + x * by.y - y * by.x + z * by.w;
  const F4 squares = rw * rw + rx * rx + ry * ry + rz * rz;
  F4 l;
  for (int i = 0; i < 4; ++i)
    l[i] = std::sqrt(squares[i]);
  const F4 nw = rw / l, nx = rx / l, ny = ry / l, nz = rz / l;
  // A lane of near-zero length becomes the identity, as in normalized(); its quotients above are
  // discarded.
  for (int i = 0; i < 4; ++i)
    *q[i] = l[i] > 1e-12f ? Quat{nw[i], nx[i], ny[i], nz[i]} : Quat{};
}

Quat slerp(Quat a, Quat b, float t) {
  float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  // A quaternion and its negation are the same rotation; flipping b takes the shorter way round.
  if (d < 0) {
    b = {-b.w, -b.x, -b.y, -b.z};
    d = -d;
  }
  // For nearly equal rotations sin(theta) nears 0 and the division below loses precision, so blend
  // linearly and renormalize. Otherwise, with d = 0 and t = 0.5, both weights are about 0.707.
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
