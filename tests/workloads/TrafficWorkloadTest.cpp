#include "workloads/TrafficWorkload.h"

#include <gtest/gtest.h>

namespace patrol {
namespace {

using namespace traffic;

TEST(TrafficWorkload, LoopsTakeAHundredCarsAndTheLastTheRest) {
  EXPECT_EQ(loopCount(0), 0);
  EXPECT_EQ(loopCount(100), 1);
  EXPECT_EQ(loopCount(101), 2);
  EXPECT_EQ(carsOnLoop(0, 108), 100);
  EXPECT_EQ(carsOnLoop(1, 108), 8);
  EXPECT_EQ(carsOnLoop(2, 108), 0);
  EXPECT_FLOAT_EQ(halfSide(0), 200);
  EXPECT_FLOAT_EQ(halfSide(3), 230);
}

// Five gates over two loops (half-sides 200 and 210): two places a side, a quarter and three
// quarters of the way along the inner side from where the cars come onto it; each gate reaches
// 5 m past both loops (z or x from 195 to 215).
TEST(TrafficWorkload, GatesStandAcrossEveryLoopAtTheirShareOfTheSide) {
  struct Case {
    int gate;
    Vec3 center, size;
  } cases[] = {
      {0, {-100, 2, -205}, {2, 4, 20}},  // bottom, driven towards +x
      {1, {205, 2, -100}, {20, 4, 2}},   // right, towards +z
      {2, {100, 2, 205}, {2, 4, 20}},    // top, towards -x
      {3, {-205, 2, 100}, {20, 4, 2}},   // left, towards -z
      {4, {100, 2, -205}, {2, 4, 20}},   // bottom again, three quarters along
  };
  for (const Case& c : cases) {
    GateBox b = gateBox(c.gate, 5, 2);
    SCOPED_TRACE(c.gate);
    EXPECT_NEAR(b.center.x, c.center.x, 1e-3);
    EXPECT_NEAR(b.center.y, c.center.y, 1e-3);
    EXPECT_NEAR(b.center.z, c.center.z, 1e-3);
    EXPECT_NEAR(b.size.x, c.size.x, 1e-3);
    EXPECT_NEAR(b.size.y, c.size.y, 1e-3);
    EXPECT_NEAR(b.size.z, c.size.z, 1e-3);
  }
}

// Counts worked out from the geometry. Cars are 4 m long and gates 2 m: a car is inside a gate
// while its centre is within 3 m of the gate's centre along the road. With 4 gates each stands
// at the middle of a side: 200 m (inner loop) or 210 m (second loop) past each corner.
TEST(TrafficWorkload, EntriesAreTheCarsInsideAtTheStartAndEveryLaterCrossing) {
  struct Case {
    const char* why;
    TrafficWorkloadOptions options;
    int entries;
  } cases[] = {
      // 8 cars 200 m apart: 4 start at the gates (4 entries) and leave them; 4 start at the
      // corners and in 21 s (210 m) reach the next gate 197 m on (4 more). None reaches a second.
      {"one loop, 21 s", {8, 4, 21 * 60}, 8},
      // Inner loop: 100 cars 16 m apart, each gate 8 m from the nearest car, so none starts inside;
      // in 10 s (100 m) the cars from 85 m to 5 m short of a gate's edge (6 per gate) come in: 24.
      // Second loop: 8 cars 210 m apart, 4 of them at the gates (4); the others never get there.
      {"two loops, 10 s", {108, 4, 600}, 28},
      {"no gates", {108, 0, 60}, 0},
  };
  for (const Case& c : cases) {
    TrafficWorkloadResult r = runTrafficWorkload(c.options);
    EXPECT_EQ(r.entries, c.entries) << c.why;
    EXPECT_EQ(r.frames, c.options.frames) << c.why;
    EXPECT_GT(r.medianFrameUs, 0) << c.why;
  }
}

}  // namespace
}  // namespace patrol
