// What a driving frame costs to draw at 1280x720 on this machine's OpenGL (Mesa's software
// renderer here): a traffic ride on the motorbike and a forest drive in the police car, at each
// graphics level. Per frame: the whole frame's wall time with the drawing finished, the CPU time
// the drawing takes on the game's thread, the draw calls it makes and the shapes it draws in the
// view and into the sun's shadow map. Medians over the frames.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Game.h"
#include "autoplay/AutoplayBot.h"
#include "platform/app/Window.h"
#include "platform/core/Runtime.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Button.h"
#include "state/Catalogue.h"

namespace patrol {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

double seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// state.range(0): the duty (1 traffic, 2 forest); state.range(1): the graphics level.
void BM_DriveFrame(benchmark::State& state) {
  const int duty = static_cast<int>(state.range(0));
  const char* controlsName = duty == 1 ? "BikeUI" : "CarUI";
  Game game;
  std::ostringstream err;
  if (!game.init({defaultContentDir(), {}, true}, err)) {
    state.SkipWithError(err.str().c_str());
    return;
  }
  OffscreenView view(defaultContentDir().string());
  if (!view.ok()) {
    state.SkipWithError(view.error().c_str());
    return;
  }
  Runtime& rt = game.runtime();
  rt.prefs().setInt(state::kMode, duty);
  rt.prefs().setInt(kGraphicsKey, static_cast<int>(state.range(1)));
  rt.loadSceneNow(state::kCareerGamePlay);
  std::ostringstream log;
  AutoplayBot bot(log);
  const double dt = 1.0 / 60;
  // Skip the opening and let the bot drive for two seconds.
  int driving = 0;
  for (int i = 0; i < 3000 && driving < 120; ++i) {
    bot.beforeFrame(rt);
    if (GameObject* skip = rt.find("Skip"); skip && skip->activeInHierarchy())
      if (auto* b = skip->getComponent<Button>()) b->press();
    rt.frame(dt);
    GameObject* ui = rt.find(controlsName);
    driving = ui && ui->activeInHierarchy() ? driving + 1 : 0;
  }
  if (driving < 120) {
    state.SkipWithError("the drive did not start");
    return;
  }
  std::vector<double> frames, draws;
  std::vector<double> calls, shapes, shadowShapes;
  double drawCpu = 0;
  rt.setRenderer([&] {
    double t = seconds(CLOCK_THREAD_CPUTIME_ID);
    view.draw(rt, kWidth, kHeight, nullptr);
    drawCpu = seconds(CLOCK_THREAD_CPUTIME_ID) - t;
    view.finish();
  });
  for (auto _ : state) {
    double t = seconds(CLOCK_MONOTONIC);
    bot.beforeFrame(rt);
    rt.frame(dt);
    frames.push_back((seconds(CLOCK_MONOTONIC) - t) * 1e3);
    draws.push_back(drawCpu * 1e3);
    RenderStats stats = view.renderStats();
    calls.push_back(stats.drawCalls);
    shapes.push_back(stats.shapes);
    shadowShapes.push_back(stats.shadowShapes);
  }
  rt.setRenderer({});
  state.counters["frame_ms"] = median(frames);
  state.counters["draw_cpu_ms"] = median(draws);
  state.counters["draw_calls"] = median(calls);
  state.counters["shapes"] = median(shapes);
  state.counters["shadow_shapes"] = median(shadowShapes);
  GameObject* ui = rt.find(controlsName);
  state.counters["still_driving"] = ui && ui->activeInHierarchy() ? 1 : 0;
}
// 300 frames: five seconds of the drive. Arguments: duty, graphics level.
BENCHMARK(BM_DriveFrame)
    ->ArgsProduct({{1, 2}, {1, 2, 3}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace patrol

BENCHMARK_MAIN();
