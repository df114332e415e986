// The city-traffic workload: computer-driven cars lapping square loops through trigger gates,
// built in code and run frame by frame at a fixed 60 frames a second with no window and no
// sound. It measures the per-frame cost of traffic (path following, kinematic bodies, trigger
// volumes, wheel spinning) on its own, the same on every engine it is compared with.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "platform/core/Math.h"

namespace patrol {

struct TrafficWorkloadOptions {
  int cars = 2000;
  int triggers = 200;
  int frames = 600;
};

struct TrafficWorkloadResult {
  int frames = 0;
  std::int64_t entries = 0;  // trigger entries counted by all gates together
  double setupMs = 0;        // building the scene and the physics world
  double meanFrameUs = 0;
  double medianFrameUs = 0;
  long peakRssKb = 0;  // of the whole process, at the end of the run
};

// The layout, fixed so that every engine runs the same scene.
namespace traffic {

constexpr int kCarsPerLoop = 100;
constexpr float kInnerHalfSide = 200;  // metres; loop i has a half-side of 200 + 10 i
constexpr float kLoopSpacing = 10;
constexpr float kCarSpeed = 10;     // metres per second
constexpr float kWheelSpeed = 360;  // degrees per second
constexpr Vec3 kCarHalfExtents{1, 0.75f, 2};
constexpr float kGateLength = 2;  // along the road
constexpr float kGateHeight = 4;
// How far a gate reaches past the innermost and the outermost loop: half the loop spacing.
constexpr float kGateOverhang = kLoopSpacing / 2;

int loopCount(int cars);
float halfSide(int loop);
// Cars on a loop: 100, except on the last loop, which takes what is left.
int carsOnLoop(int loop, int cars);

// A gate's box in the world: centre and full edge lengths (axis-aligned).
struct GateBox {
  Vec3 center;
  Vec3 size;
};
// Gate g of `triggers` stands on side g mod 4 (0 bottom, z = -h, driven towards +x; 1 right,
// x = +h, towards +z; 2 top, z = +h, towards -x; 3 left, x = -h, towards -z), at
// ((g div 4) + 0.5) / ceil(triggers / 4) of the innermost side's length from the corner where
// the cars come onto that side, spanning every loop across the road.
GateBox gateBox(int gate, int triggers, int loops);

}  // namespace traffic

TrafficWorkloadResult runTrafficWorkload(const TrafficWorkloadOptions& options);

// One line: frames=F entries=E setup_ms=S mean_frame_us=M median_frame_us=D peak_rss_kb=R
void printTrafficWorkload(std::ostream& out, const TrafficWorkloadResult& result);

}  // namespace patrol
