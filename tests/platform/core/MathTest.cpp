#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace patrol {
namespace {

bool sameBits(const Quat& a, const Quat& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Side by side, each quaternion comes out exactly as it does on its own: unit and not, tiny
// ones that normalise to the identity, negative zeros.
TEST(Math, FourTurnsAtOnceAreBitForBitTheTurnsOneAtATime) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> any(-2, 2);
  auto quat = [&] { return Quat{any(random), any(random), any(random), any(random)}; };
  for (int round = 0; round < 2000; ++round) {
    Quat q[4] = {quat(), quat().normalized(), quat(), Quat{-0.0f, 0, -0.0f, 1e-30f}};
    if (round % 3 == 0) q[2] = Quat{1e-14f, 0, 0, 0};
    const Quat by = round % 2 ? quat() : Quat::axisAngle({1, 0, 0}, any(random));
    Quat expected[4];
    for (int i = 0; i < 4; ++i)
      expected[i] = (q[i] * by).normalized();
    Quat* const lanes[4] = {&q[0], &q[1], &q[2], &q[3]};
    multiplyNormalized4(lanes, by);
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(sameBits(q[i], expected[i])) << "round " << round << " lane " << i;
  }
}

}  // namespace
}  // namespace patrol
