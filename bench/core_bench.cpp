// Timed sequences, the frame loop and the settings store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/app/FileSettings.h"
#include "platform/core/Runtime.h"
#include "platform/core/Sequence.h"

namespace patrol {
namespace {

// Measures the core's own overhead by giving it almost nothing to do. The sequence benchmarks
// start coroutines on the Host of a World, a Runtime with one loaded scene, and time either the
// start itself or frames of 1/60 s. The behaviour benchmark fills a Runtime of its own with
// Trivial components, and the settings benchmark needs only a store in a temporary folder.
class Host : public Behaviour {
 public:
  PATROL_COMPONENT(Host)
};

class Trivial : public Behaviour {
 public:
  PATROL_COMPONENT(Trivial)
  int ticks = 0;

 protected:
  void update() override { ++ticks; }
};

Sequence zeroWaits(int n) {
  for (int i = 0; i < n; ++i)
    co_await wait(0);
}

// At 1/60 s a frame, 1,000,000 s is about 60 million frames, so none falls due during the timing.
Sequence longWait() {
  co_await wait(1e6f);
}

// The scene's builder captures this and sets host, so a World must stay where it was constructed.
struct World {
  Runtime rt;
  Host* host = nullptr;
  World() {
    rt.addScene("Bench", [this](Scene& s) { host = &s.createObject("Host").addComponent<Host>(); });
    rt.loadSceneNow("Bench");
  }
};

// One sequence that waits 0 s every frame: measures a resume plus the frame around it.
void BM_SequenceResume(benchmark::State& state) {
  World w;
  // 1 << 30 is over a billion waits, enough to outlast the timed frames.
  w.host->startSequence("zeroWaits", zeroWaits(1 << 30));
  for (auto _ : state)
    w.rt.frame(1.0 / 60);
}
BENCHMARK(BM_SequenceResume);

void BM_EmptyFrame(benchmark::State& state) {
  World w;
  for (auto _ : state)
    w.rt.frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame);

// With n = 0 the loop in zeroWaits makes no pass, so the sequence finishes without reaching a
// co_await.
void BM_SequenceStartAndEnd(benchmark::State& state) {
  World w;
  for (auto _ : state)
    w.host->startSequence("zeroWaits", zeroWaits(0));
}
BENCHMARK(BM_SequenceStartAndEnd);

// A frame with many sequences waiting and none due: the cost must not grow with their number.
void BM_FrameWithWaitingSequences(benchmark::State& state) {
  World w;
  for (int i = 0; i < state.range(0); ++i)
    w.host->startSequence("longWait", longWait());
  for (auto _ : state)
    w.rt.frame(1.0 / 60);
  state.counters["waiting"] = static_cast<double>(w.rt.scheduler().waiting());
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(1000)->Arg(100000);

void BM_FrameWithBehaviours(benchmark::State& state) {
  Runtime rt;
  rt.addScene("Bench", [&](Scene& s) {
    for (int i = 0; i < state.range(0); ++i)
      s.createObject("B").addComponent<Trivial>();
  });
  rt.loadSceneNow("Bench");
  rt.frame(1.0 / 60);  // starts them
  for (auto _ : state)
    rt.frame(1.0 / 60);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FileSettingsWrite(benchmark::State& state) {
  auto dir =
      std::filesystem::temp_directory_path() / ("patrolshift-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  FileSettings s(dir);
  for (int i = 0; i < 20; ++i)
    s.setInt("Level2" + std::to_string(i), 1);
  int v = 0;
  // The value runs 2, 3, 1, 2 and so on, so each write differs from the one before.
  for (auto _ : state)
    s.setInt("mode", ++v % 3 + 1);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FileSettingsWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace patrol

BENCHMARK_MAIN();
