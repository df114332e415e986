/*
 * Builds square loops of cars crossed by trigger gates, runs them for a set number of frames and
 * times each one. runTrafficWorkload fills a scene through buildScene, which takes its layout from
 * the functions in the traffic namespace, then steps the frames and sums what the GateCounter
 * behaviours counted. The gate pointers gathered during the build point at components of the
 * scene, so they are read while the Runtime still lives.
 */
#include "workloads/TrafficWorkload.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "props/Rotatewheels.h"

namespace patrol {

namespace traffic {

// Rounds up, so 101 cars need two loops.
int loopCount(int cars) {
  return cars <= 0 ? 0 : (cars + kCarsPerLoop - 1) / kCarsPerLoop;
}

float halfSide(int loop) {
  return kInnerHalfSide + kLoopSpacing * static_cast<float>(loop);
}

int carsOnLoop(int loop, int cars) {
  // Of 250 cars, loop 2 gets 250 - 200 = 50; the clamp gives 0 for a loop past the last.
  return std::clamp(cars - loop * kCarsPerLoop, 0, kCarsPerLoop);
}

GateBox gateBox(int gate, int triggers, int loops) {
  // Rounds up: 6 triggers make two places a side, and sides 2 and 3 fill only their first.
  const int perSide = (triggers + 3) / 4;
  const float inner = halfSide(0);
  // With no cars loops is 0; the max keeps outer equal to inner, so the span is 10 rather than 0.
  const float outer = halfSide(std::max(loops, 1) - 1);
  // Along the side, from the corner where the cars come onto it.
  const float fraction = (static_cast<float>(gate / 4) + 0.5f) / static_cast<float>(perSide);
  // Gate 0 of 200 has 50 places on its side: fraction 0.5 / 50 = 0.01, so along = -200 + 0.01 *
  // 400 = -196.
  const float along = -inner + fraction * 2 * inner;
  // Across the road: from just inside the innermost loop to just outside the outermost.
  const float across = (inner + outer) / 2;
  const float span = outer - inner + 2 * kGateOverhang;
  const float y = kGateHeight / 2;
  // Sides 2 and 3 are driven towards the negative axis, so the same distance from the corner takes
  // the opposite sign.
  switch (gate % 4) {
    case 0:  // bottom, driven towards +x
      return {{along, y, -across}, {kGateLength, kGateHeight, span}};
    case 1:  // right, towards +z
      return {{across, y, along}, {span, kGateHeight, kGateLength}};
    case 2:  // top, towards -x
      return {{-along, y, across}, {kGateLength, kGateHeight, span}};
    default:  // left, towards -z
      return {{-across, y, -along}, {span, kGateHeight, kGateLength}};
  }
}

}  // namespace traffic

namespace {

using Clock = std::chrono::steady_clock;

// Counts the cars coming into its gate.
class GateCounter : public Behaviour {
 public:
  PATROL_COMPONENT(GateCounter)
  std::int64_t entries = 0;

 protected:
  void onTriggerEnter(Collider&) override { ++entries; }
};

void buildCar(Scene& scene, GameObject& path, int loop, int index, float distance) {
  using namespace traffic;
  GameObject& car = scene.createObject("Car" + std::to_string(loop) + "_" + std::to_string(index));
  auto& body = car.addComponent<Rigidbody>();
  // The PathFollower moves the car, so forces and gravity must not.
  body.isKinematic = true;
  body.useGravity = false;
  auto& box = car.addComponent<BoxCollider>();
  box.size = kCarHalfExtents * 2.0f;
  box.center = {0, kCarHalfExtents.y, 0};  // standing on the road
  auto& follower = car.addComponent<PathFollower>();
  follower.path.bind(&path);
  follower.speed = kCarSpeed;
  follower.loop = true;
  follower.startDistance = distance;
  // Comes after the path and startDistance are set, as the starting place depends on both.
  follower.placeAtStart();

  auto& wheels = car.addComponent<Rotatewheels>();
  wheels.speed = kWheelSpeed;
  const struct {
    const char* name;
    Vec3 at;
    ObjectSlot Rotatewheels::*slot;
  } placement[] = {{"FL", {-0.9f, 0.35f, 1.3f}, &Rotatewheels::FL},
                   {"BL", {-0.9f, 0.35f, -1.3f}, &Rotatewheels::BL},
                   {"FR", {0.9f, 0.35f, 1.3f}, &Rotatewheels::FR},
                   {"BR", {0.9f, 0.35f, -1.3f}, &Rotatewheels::BR}};
  // Each slot gets its own wheel object, which lets Rotatewheels turn the four in one batch.
  for (const auto& p : placement) {
    GameObject& wheel = car.addChild(p.name);
    wheel.transform().localPosition = p.at;
    (wheels.*p.slot).bind(&wheel);
  }
}

void buildScene(Scene& scene, const TrafficWorkloadOptions& o, std::vector<GateCounter*>& gates) {
  using namespace traffic;
  const int loops = loopCount(o.cars);
  for (int i = 0; i < loops; ++i) {
    const float h = halfSide(i);
    GameObject& path = scene.createObject("Loop" + std::to_string(i));
    auto& p = path.addComponent<Path>();
    // The order of the corners sets the driving direction that gateBox counts on: +x along the
    // bottom, then +z, -x and -z.
    p.points = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    p.closed = true;
    const int n = carsOnLoop(i, o.cars);
    // The perimeter is 8h, so 100 cars on loop 0 stand 1600 / 100 = 16 m apart. loopCount makes no
    // empty loop, so n is at least 1.
    const float spacing = 8 * h / static_cast<float>(n);
    for (int c = 0; c < n; ++c)
      buildCar(scene, path, i, c, spacing * static_cast<float>(c));
  }
  for (int g = 0; g < o.triggers; ++g) {
    const GateBox b = gateBox(g, o.triggers, loops);
    GameObject& gate = scene.createObject("Gate" + std::to_string(g));
    gate.transform().localPosition = b.center;
    auto& box = gate.addComponent<BoxCollider>();
    box.size = b.size;
    box.isTrigger = true;
    box.isStatic = true;
    gates.push_back(&gate.addComponent<GateCounter>());
  }
}

double millisecondsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long peakRssKb() {
  rusage usage{};
  // A failed reading is reported as 0.
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return usage.ru_maxrss;  // kilobytes on Linux
}

}  // namespace

TrafficWorkloadResult runTrafficWorkload(const TrafficWorkloadOptions& options) {
  TrafficWorkloadResult result;
  const Clock::time_point setupStart = Clock::now();
  Runtime rt;
  PhysicsWorld physics(rt);
  std::vector<GateCounter*> gates;
  rt.addScene("Traffic", [&](Scene& s) { buildScene(s, options, gates); });
  rt.loadSceneNow("Traffic");
  physics.sync();  // the bodies go into the simulation now, not in the first frame
  result.setupMs = millisecondsSince(setupStart);

  const int frames = std::max(options.frames, 0);
  std::vector<double> frameUs;
  frameUs.reserve(static_cast<std::size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    const Clock::time_point t = Clock::now();
    // The step is fixed whatever the frame really took: 600 frames are 10 s of game time.
    rt.frame(1.0 / 60.0);
    frameUs.push_back(millisecondsSince(t) * 1000);
  }

  result.frames = frames;
  for (const GateCounter* g : gates)
    result.entries += g->entries;
  if (!frameUs.empty()) {
    double sum = 0;
    for (double us : frameUs)
      sum += us;
    result.meanFrameUs = sum / static_cast<double>(frameUs.size());
    const auto mid = frameUs.begin() + static_cast<std::ptrdiff_t>(frameUs.size() / 2);
    // Puts the upper middle value at mid with nothing larger before it, so for an even count the
    // lower middle is the largest of that front part. Times 1, 2, 4, 9 give mid 4 and lower 2, a
    // median of 3. It reorders frameUs, so the frames' order is lost from here on.
    std::nth_element(frameUs.begin(), mid, frameUs.end());
    result.medianFrameUs = *mid;
    if (frameUs.size() % 2 == 0)
      result.medianFrameUs = (result.medianFrameUs + *std::max_element(frameUs.begin(), mid)) / 2;
  }
  result.peakRssKb = peakRssKb();
  return result;
}

void printTrafficWorkload(std::ostream& out, const TrafficWorkloadResult& r) {
  char line[256];
  // Formatting into a buffer keeps the stream's own precision settings from changing the numbers.
  std::snprintf(line, sizeof line,
                "frames=%d entries=%lld setup_ms=%.1f mean_frame_us=%.1f median_frame_us=%.1f "
                "peak_rss_kb=%ld",
                r.frames, static_cast<long long>(r.entries), r.setupMs, r.meanFrameUs,
                r.medianFrameUs, r.peakRssKb);
  out << line << '\n';
}

}  // namespace patrol
