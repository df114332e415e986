// The physics world at city scale: a step with 10,000 static bodies, 200 trigger volumes and 50
// cars driving, and the cost of making that world.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/core/Runtime.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/PoliceCar.h"

namespace patrol {
namespace {

// Builds a synthetic city and times the physics world on it. City loads a scene made by buildCity
// into a Runtime and then syncs a PhysicsWorld with it. BM_PhysicsStep steps that world directly,
// without Runtime::frame, after a warm-up, and BM_PhysicsCreateWorld times the making of a whole
// City. The trigger and car counts are shared by the scene and the per-body figure, so both follow
// a change here.
constexpr int kTriggers = 200;
constexpr int kCars = 50;

// Counts what the volumes report, so delivery is not optimised away.
class Counter : public Behaviour {
 public:
  PATROL_COMPONENT(Counter)
  long long seen = 0;

 protected:
  void onTriggerEnter(Collider&) override { ++seen; }
  void onTriggerExit(Collider&) override { ++seen; }
};

// A plaza 240 m across where the cars circle through a grid of volumes, ringed by `statics`
// buildings on a city grid.
void buildCity(Scene& s, int statics) {
  // The box is 1 m thick and centred at -0.5, which puts its top at y = 0, where the buildings and
  // volumes stand.
  GameObject& ground = s.createObject("Ground");
  ground.transform().localPosition = {0, -0.5f, 0};
  auto& g = ground.addComponent<BoxCollider>();
  g.size = {4000, 1, 4000};
  g.isStatic = true;

  // The plaza takes 19 x 19 = 361 grid places (offsets -9 to 9, 15 m apart), so 400 spare places
  // are enough. For 10,000 statics side is 102, giving 10,404 places, of which 10,043 remain for
  // the 9,999 buildings.
  int side = static_cast<int>(std::ceil(std::sqrt(statics + 400.0)));
  // Starts at 1 because the ground is one of the statics.
  int made = 1;
  for (int i = 0; i < side && made < statics; ++i)
    for (int j = 0; j < side && made < statics; ++j) {
      float x = (i - side / 2) * 15.0f, z = (j - side / 2) * 15.0f;
      if (std::fabs(x) < 150 && std::fabs(z) < 150) continue;  // the plaza
      GameObject& b = s.createObject("Building");
      b.transform().localPosition = {x, 5, z};
      auto& box = b.addComponent<BoxCollider>();
      box.size = {8, 10, 8};
      box.isStatic = true;
      ++made;
    }

  for (int i = 0; i < kTriggers; ++i) {
    GameObject& v = s.createObject("Volume");
    // Twenty volumes to a row, 12 m apart, with rows 24 m apart: i = 45 is column 5 of row 2, so x
    // = -60 and z = -72.
    v.transform().localPosition = {(i % 20 - 10) * 12.0f, 1.5f, (i / 20 - 5) * 24.0f};
    auto& box = v.addComponent<BoxCollider>();
    box.size = {6, 3, 6};
    box.isTrigger = true;
    box.isStatic = true;
    v.addComponent<Counter>();
  }

  for (int i = 0; i < kCars; ++i) {
    GameObject& c = s.createObject("Car");
    // The cast keeps the division in floating point; in integers i / kCars would be 0 and all the
    // cars would start on one spot.
    float angle = static_cast<float>(i) / kCars * 2 * kPi;
    c.transform().localPosition = {std::cos(angle) * 90, 0.55f, std::sin(angle) * 90};
    // Turning by -angle lays the car's long z side along the circle.
    c.transform().setLocalEuler({0, radToDeg(-angle), 0});
    c.addComponent<Rigidbody>().mass = 1200;
    auto& chassis = c.addComponent<BoxCollider>();
    chassis.size = {1.8f, 1, 4.2f};
    chassis.center = {0, 0.6f, 0};
    auto& car = c.addComponent<PoliceCar>();
    car.input.throttle = 0.5f;
    car.input.steer = 0.15f;
    car.flipResetSeconds = 0;
  }
}

struct City {
  Runtime rt;
  // Declared after rt because it is constructed from it.
  std::unique_ptr<PhysicsWorld> physics = std::make_unique<PhysicsWorld>(rt);
  explicit City(int statics) {
    rt.addScene("City", [statics](Scene& s) { buildCity(s, statics); });
    rt.loadSceneNow("City");
    physics->sync();
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  City city(static_cast<int>(state.range(0)));
  for (int i = 0; i < 100; ++i)  // cars settle on their springs and get going
    city.physics->fixedStep(Runtime::kFixedStep);
  for (auto _ : state)
    city.physics->fixedStep(Runtime::kFixedStep);
  state.counters["objects"] = static_cast<double>(city.physics->objectCount());
  state.counters["pairs"] = static_cast<double>(city.physics->touchingPairs());
}
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PhysicsCreateWorld(benchmark::State& state) {
  int statics = static_cast<int>(state.range(0));
  double bodies = statics + kTriggers + kCars;
  for (auto _ : state) {
    auto city = std::make_unique<City>(statics);
    benchmark::DoNotOptimize(city->physics->objectCount());
    state.PauseTiming();
    city.reset();
    state.ResumeTiming();
  }
  // The rate is inverted, so this is seconds per body: 41 ms for 10,250 bodies would show as 4
  // microseconds.
  state.counters["per_body"] = benchmark::Counter(
      bodies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsCreateWorld)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace patrol

BENCHMARK_MAIN();
