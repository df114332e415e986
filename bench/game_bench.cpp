// The whole game on this machine's renderer (Mesa's software one here): what a player waits for
// from launch to the first frame of the main menu and to the first frame of the game's window, and
// the CPU time of one career frame during a drive, split into logic, physics and drawing.
//
// The cold starts run in a fresh process each time (this program started again with
// --first-menu-frame or --first-window-frame), so loading the OpenGL driver and the first shader
// compiles count as they do for a player.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "Game.h"
#include "autoplay/AutoplayBot.h"
#include "platform/app/Window.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "state/Catalogue.h"

extern char** environ;

namespace patrol {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

double monotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The child's side of the cold start, as the game starts: the content loading while the OpenGL
// context and the renderer are made, then the menu's first frame drawn. Prints the moments
// (monotonic seconds, comparable with the parent's) on one line.
int firstMenuFrame() {
  double enter = monotonicSeconds();
  Game game;
  game.startLoading({defaultContentDir(), {}, true});
  OffscreenView view(defaultContentDir().string());
  if (!view.ok()) {
    std::cerr << view.error() << '\n';
    return 1;
  }
  double gl = monotonicSeconds();
  std::ostringstream err;
  if (!game.finishLoading(err)) {
    std::cerr << err.str();
    return 1;
  }
  double content = monotonicSeconds();
  Runtime& rt = game.runtime();
  rt.loadSceneNow(state::kMainMenu);
  rt.frame(1.0 / 60);
  std::string error;
  if (!view.draw(rt, kWidth, kHeight, &error)) {
    std::cerr << error << '\n';
    return 1;
  }
  view.finish();
  double drawn = monotonicSeconds();
  std::printf("%.9f %.9f %.9f %.9f\n", enter, gl, content, drawn);
  return 0;
}

// The child's side of the game's own start: the content loading while the window, its OpenGL
// context and the renderer open, the start-up scene loaded, and its first frame drawn and
// presented as `patrolshift play` does. Prints the moments on one line, as above.
int firstWindowFrame() {
  double enter = monotonicSeconds();
  Game game;
  game.startLoading({defaultContentDir(), {}, true});
  WindowOptions options;
  options.contentDir = defaultContentDir().string();
  options.sound = false;
  double open = 0;
  options.whenOpen = [&] {
    open = monotonicSeconds();
    std::ostringstream err;
    if (game.finishLoading(err)) return 0;
    std::cerr << err.str();
    return 1;
  };
  WindowSession session(game.runtime(), options);
  if (session.status() != 0) return 1;
  double loaded = monotonicSeconds();
  session.step();
  // Presenting need not wait for the drawing (an offscreen window's surface shows nothing).
  auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  if (finish) finish();
  double drawn = monotonicSeconds();
  std::printf("%.9f %.9f %.9f %.9f\n", enter, open, loaded, drawn);
  return 0;
}

std::string selfPath;

// Runs this program again with `flag` and reads the four moments it prints: false if it failed.
bool spawnChild(const char* flag, double& start, double (&moments)[4]) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string arg = flag;
  char* argv[] = {selfPath.data(), arg.data(), nullptr};
  pid_t pid = 0;
  start = monotonicSeconds();
  int spawned = posix_spawn(&pid, selfPath.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string line;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    line.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  return spawned == 0 && status == 0 &&
         std::sscanf(line.c_str(), "%lf %lf %lf %lf", &moments[0], &moments[1], &moments[2],
                     &moments[3]) == 4;
}

// Times launches of the child with `flag` to its first frame: each reports four moments (main
// entered, the second phase done, loaded, drawn), and the counters are the average of the
// spans between them, named in `spans`.
void timeLaunches(benchmark::State& state, const char* flag, const char* skipWhy,
                  const std::array<const char*, 4>& spans) {
  std::array<double, 4> sums{};
  for (auto _ : state) {
    double start = 0, m[4];
    if (!spawnChild(flag, start, m)) {
      state.SkipWithError(skipWhy);
      return;
    }
    state.SetIterationTime(m[3] - start);
    sums[0] += m[0] - start;
    for (std::size_t i = 1; i < 4; ++i)
      sums[i] += m[i] - m[i - 1];
  }
  for (std::size_t i = 0; i < 4; ++i)
    state.counters[spans[i]] =
        benchmark::Counter(sums[i] * 1e3 / static_cast<double>(state.iterations()));
}

// Launch to the main menu's first frame, drawn at 1280x720: process start and library loading,
// the OpenGL context and renderer (gl_ms), what is left of loading the content once they are
// ready (content_wait_ms: it loads meanwhile), the scene's load and first frame.
void BM_ColdStartToFirstMenuFrame(benchmark::State& state) {
  timeLaunches(state, "--first-menu-frame", "the child could not draw the menu (no OpenGL?)",
               {"start_ms", "gl_ms", "content_wait_ms", "frame_ms"});
}
BENCHMARK(BM_ColdStartToFirstMenuFrame)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Launch to the first frame of the game's window (the start-up scene's, 1280x720): process start,
// the window, its context and renderer (window_ms), what is left of loading the content then with
// the start-up scene's load (content_wait_ms), and its first frame (frame_ms).
void BM_ColdStartToFirstWindowFrame(benchmark::State& state) {
  timeLaunches(state, "--first-window-frame", "the child could not open a window (no OpenGL?)",
               {"start_ms", "window_ms", "content_wait_ms", "frame_ms"});
}
BENCHMARK(BM_ColdStartToFirstWindowFrame)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Times the physics steps of each frame, on the thread's CPU clock.
class TimedPhysics final : public FixedStepSystem {
 public:
  explicit TimedPhysics(FixedStepSystem& inner) : inner_(inner) {}
  void fixedStep(float seconds) override {
    double t = threadCpuSeconds();
    inner_.fixedStep(seconds);
    spent += threadCpuSeconds() - t;
  }
  double spent = 0;

 private:
  FixedStepSystem& inner_;
};

// One career frame at 60 Hz while the bot rides traffic level 1 on the motorbike (the opening
// skipped): the game's logic, physics, and the drawing submitted at 1280x720. With `finish`
// (argument 1) each frame also waits until the software renderer has drawn it.
void BM_CareerDriveFrame(benchmark::State& state) {
  const bool finish = state.range(0) != 0;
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
  rt.prefs().setInt(state::kMode, 1);
  rt.loadSceneNow(state::kCareerGamePlay);
  std::ostringstream log;
  AutoplayBot bot(log);
  const double dt = 1.0 / 60;
  // Skip the opening and let the bot ride for two seconds.
  for (int i = 0; i < 600; ++i) {
    bot.beforeFrame(rt);
    if (GameObject* skip = rt.find("Skip"); skip && skip->activeInHierarchy())
      if (auto* b = skip->getComponent<Button>()) b->press();
    rt.frame(dt);
    if (GameObject* ui = rt.find("BikeUI"); ui && ui->activeInHierarchy() && i > 120) break;
  }
  GameObject* controls = rt.find("BikeUI");
  if (!controls || !controls->activeInHierarchy()) {
    state.SkipWithError("the drive did not start");
    return;
  }
  FixedStepSystem* world = rt.fixedStepSystem();
  TimedPhysics physics(*world);
  rt.setFixedStepSystem(&physics);
  double drawing = 0;
  rt.setRenderer([&] {
    double t = threadCpuSeconds();
    view.draw(rt, kWidth, kHeight, nullptr);
    if (finish) view.finish();
    drawing += threadCpuSeconds() - t;
  });
  GameObject* bike = rt.find("BikePlayer");
  Vec3 from = bike ? bike->transform().position() : Vec3{};
  double total = 0;
  for (auto _ : state) {
    double t = threadCpuSeconds();
    bot.beforeFrame(rt);
    rt.frame(dt);
    total += threadCpuSeconds() - t;
  }
  rt.setRenderer({});
  rt.setFixedStepSystem(world);
  auto avg = [&](double s) {
    return benchmark::Counter(s * 1e3 / static_cast<double>(state.iterations()));
  };
  state.counters["logic_ms"] = avg(total - physics.spent - drawing);
  state.counters["physics_ms"] = avg(physics.spent);
  state.counters["draw_ms"] = avg(drawing);
  // That it was a ride: the bike's distance covered, and its controls still up at the end.
  state.counters["ridden_m"] = bike ? (bike->transform().position() - from).length() : 0;
  state.counters["still_riding"] = controls->activeInHierarchy() ? 1 : 0;
}
// 600 frames: ten seconds of the ride, well inside the level's route.
BENCHMARK(BM_CareerDriveFrame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace patrol

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--first-menu-frame") == 0) return patrol::firstMenuFrame();
  if (argc > 1 && std::strcmp(argv[1], "--first-window-frame") == 0)
    return patrol::firstWindowFrame();
  // The window's benchmark opens a real window: SDL's offscreen one where there is no display.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  patrol::selfPath = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : argv[0];
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
