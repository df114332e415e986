// patrolshift: play in a window, run headless from a script or with the autoplay bot, or check
// the content.
#include <CLI/CLI.hpp>
#include <cmath>
#include <iostream>
#include <optional>
#include <string_view>

#include "Game.h"
#include "GameComponents.h"
#include "GameContent.h"
#include "autoplay/AutoplayBot.h"
#include "platform/app/DesktopApp.h"
#include "platform/app/Headless.h"
#include "platform/app/Screenshots.h"
#include "platform/app/Script.h"
#include "platform/app/WebPage.h"
#include "platform/app/Window.h"
#include "platform/content/EngineKinds.h"
#include "workloads/TrafficWorkload.h"

namespace {

using patrol::Game;
using patrol::GameOptions;

// Both sets of components go into a registry of its own, so a check needs neither a Game nor a
// window. The result is the exit status of the program.
int check(const std::string& dir) {
  patrol::ComponentRegistry registry;
  patrol::registerEngineComponents(registry);
  patrol::registerGameComponents(registry);
  return patrol::checkGameContent(dir, std::cout, registry);
}

// "WxH" with each side 16..8192 pixels.
bool parseScreenSize(const std::string& text, int& w, int& h) {
  // Splits at the first x: "1280x720" gives "1280" and "720". A second x ends up in the height and
  // is refused there as a non-digit.
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view digits, int& out) {
    // Five digits make at most 99999, so v cannot overflow an int below. Leading zeros count
    // towards the five: "00016" is read as 16, "000016" is refused.
    if (digits.empty() || digits.size() > 5) return false;
    int v = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    // Stored before the range is tested, so the caller's value may have changed even when the
    // answer is false.
    out = v;
    return v >= 16 && v <= 8192;
  };
  std::string_view all(text);
  return number(all.substr(0, x), w) && number(all.substr(x + 1), h);
}

}  // namespace

#if defined(__EMSCRIPTEN__) && __clang_major__ >= 16
// clang 16 names the entry point __main_argc_argv; the C library of Debian's emscripten (built
// with clang 14) looks for plain `main`.
int main(int argc, char** argv) __asm__("main");
#endif

int main(int argc, char** argv) {
  CLI::App cli{"Patrol Shift: a police driving game"};
  // No subcommand at all is allowed and ends in the window branch at the bottom, the same as
  // "play".
  cli.require_subcommand(0, 1);

  std::string contentDir = patrol::defaultContentDir().string();
  std::string dataDir;
  cli.add_option("--content", contentDir, "The content folder")->capture_default_str();

  CLI::App* play = cli.add_subcommand("play", "Open the game in a window (the default)");
  play->add_option("--data-dir", dataDir, "Where the settings are saved");
  std::string screenshot;
  double screenshotAfter = 0;
  bool watchBot = false;
  play->add_flag("--autoplay", watchBot, "Watch the bot play the campaign in the window");
  std::string playScene;
  play->add_option("--start-scene", playScene, "Start in this scene instead of the start-up scene");
  play->add_option("--screenshot", screenshot,
                   "Play this long hidden, save a PNG of the last frame, quit");
  // The option itself is kept because its count() tells a value that was given from the default of
  // 0.
  CLI::Option* screenshotAfterOption = play->add_option("--screenshot-after", screenshotAfter,
                                                        "Seconds of game before the screenshot");

  patrol::HeadlessOptions headless;
  bool headlessFlag = false;
  CLI::App* run = cli.add_subcommand("run", "Run the game without a window");
  // CLI11 applies required() only when "run" is used, and refuses the command line without the
  // flag, so nothing after the parse has to test headlessFlag.
  run->add_flag("--headless", headlessFlag, "No window and no sound device (required)")->required();
  run->add_option("--script", headless.script, "A script of inputs and expectations");
  run->add_flag("--autoplay", headless.autoplay, "Let the bot play the whole campaign");
  bool keyboardOnly = false;
  run->add_flag("--keyboard-only", keyboardOnly,
                "With --autoplay: the bot drives only as the keys can (each control off or full)");
  run->add_option("--trace", headless.trace, "Write a JSON Lines trace of what the game does");
  run->add_option("--data-dir", dataDir, "Where the settings are saved");
  // The range is enforced during the parse, so a rate of 0 given here never reaches
  // checkRunSeconds.
  run->add_option("--fps", headless.fps, "Fixed frame rate")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  run->add_option("--start-scene", headless.startScene,
                  "Start in this scene instead of the start-up scene");
  run->add_option("--audio-out", headless.audioOut,
                  "Write what the speakers would play to this WAV file (16-bit, 44.1 kHz stereo)");
  CLI::Option* maxSecondsOption =
      run->add_option("--max-seconds", headless.maxSeconds, "Stop after this many seconds");
  // Each use of the option takes two values and adds one pair: "--screenshot 2.5 a.png
  // --screenshot 7 b.png" gives two.
  std::vector<std::pair<double, std::string>> runShots;
  run->add_option("--screenshot", runShots,
                  "TIME FILE: at TIME seconds of the run, save the frame as a PNG "
                  "(repeatable)")
      ->type_name("TIME FILE");
  bool shotWorld = false;
  run->add_flag("--screenshot-world", shotWorld, "Screenshots of the world alone, without the UI");
  std::string shotSize = "1280x720";
  run->add_option("--screenshot-size", shotSize, "WxH: the size of every --screenshot")
      ->capture_default_str();

  std::string checkDir;
  CLI::App* checkCmd = cli.add_subcommand("check", "Validate the scene content");
  checkCmd->add_option("DIR", checkDir, "The content folder (default: the game's)");

  CLI::App* bench = cli.add_subcommand("bench", "Measure a fixed workload and print one line");
  // "bench" alone is refused, so testing trafficCmd after the parse is enough to cover it.
  bench->require_subcommand(1);
  patrol::TrafficWorkloadOptions traffic;
  CLI::App* trafficCmd =
      bench->add_subcommand("traffic", "Cars lapping square loops through trigger gates");
  trafficCmd->add_option("--cars", traffic.cars, "Computer-driven cars (100 a loop)")
      ->check(CLI::Range(0, 1000000))
      ->capture_default_str();
  trafficCmd->add_option("--triggers", traffic.triggers, "Trigger gates across the loops")
      ->check(CLI::Range(0, 100000))
      ->capture_default_str();
  trafficCmd->add_option("--frames", traffic.frames, "Frames at 60 frames a second")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();

  // On a bad command line, and for --help, this macro returns from main with the status CLI11
  // chooses. Everything below can rely on parsed and range-checked options.
  CLI11_PARSE(cli, argc, argv);

  if (checkCmd->parsed()) return check(checkDir.empty() ? contentDir : checkDir);
  if (trafficCmd->parsed()) {
    patrol::printTrafficWorkload(std::cout, patrol::runTrafficWorkload(traffic));
    return 0;
  }

  // Numbers a run cannot reach are refused before anything runs, as is a limit of 0 (leaving
  // the option out is how a run goes on without one).
  if (maxSecondsOption->count() > 0) {
    // The limit depends on the frame rate as well, which is why it is tested here and not by a
    // check on the option.
    auto why = patrol::checkRunSeconds(headless.maxSeconds, headless.fps);
    if (!why && headless.maxSeconds == 0) why = "0 would stop before the first frame";
    if (why) {
      // The advice is added when the limit is 0, negative or not finite. A positive limit that is
      // merely out of reach gets the reason alone, since "above 0" would not help there.
      std::cerr << "patrolshift: --max-seconds " << *why
                << (std::isfinite(headless.maxSeconds) && headless.maxSeconds > 0
                        ? ""
                        : ": give a limit above 0, or leave the option out for none")
                << '\n';
      return 2;
    }
  }
  if (screenshotAfterOption->count() > 0) {
    // The window has no --fps option, so the time is judged at 60 frames a second.
    if (auto why = patrol::checkRunSeconds(screenshotAfter, 60)) {
      std::cerr << "patrolshift: --screenshot-after " << *why << '\n';
      return 2;
    }
  }

  // In a browser, main returns to the page at once and the window's frames come afterwards:
  // what they use must outlive main's stack frame.
#ifdef __EMSCRIPTEN__
#define PATROL_OUTLIVES_MAIN static
#else
#define PATROL_OUTLIVES_MAIN
#endif
  // The content loads while a window opens; what follows waits for it in `loaded`.
  PATROL_OUTLIVES_MAIN Game game;
  // Started after the command line has been checked, so a refused option, "check" and "bench" all
  // return without loading the game.
  game.startLoading(GameOptions{contentDir, dataDir, false});
  // 0 once the game has loaded and has the scenes the command line names; else the exit status.
  auto loaded = [&]() -> int {
    // Has to come before the scene names are looked up, as hasScene asks the runtime about what
    // was loaded. An empty name means the start-up scene and is skipped.
    if (!game.finishLoading(std::cerr)) return 1;
    for (const std::string* scene : {&headless.startScene, &playScene}) {
      if (!scene->empty() && !game.runtime().hasScene(*scene)) {
        std::cerr << "patrolshift: no scene named \"" << *scene << "\"\n";
        return 2;
      }
    }
    return 0;
  };

  patrol::HeadlessHooks hooks;
  hooks.describeScene = [&](patrol::Runtime&) { return game.describeScene(); };
  if (run->parsed()) {
    // There is no window to open in the meantime, so a headless run waits for the content right
    // here.
    if (int failed = loaded()) return failed;
    std::vector<patrol::TimedScreenshot> shots;
    for (auto& [time, file] : runShots) {
      // Written as a negated comparison because every comparison with NaN is false: NaN and -1
      // both fail it, 0 passes, and isfinite stops infinity.
      if (!(time >= 0) || !std::isfinite(time)) {
        std::cerr << "patrolshift: --screenshot " << time << " " << file
                  << ": the time must be a number of seconds, 0 or more\n";
        return 2;
      }
      shots.push_back({time, file});
    }
    int shotW = 0, shotH = 0;
    // The size is checked even when no --screenshot was given, so a mistyped one is reported and
    // not ignored.
    if (!parseScreenSize(shotSize, shotW, shotH)) {
      std::cerr << "patrolshift: --screenshot-size " << shotSize
                << ": give the width and height in pixels, 16 to 8192 each (1080x2340)\n";
      return 2;
    }
    patrol::HeadlessScreenshots shooter(std::move(shots), contentDir, std::cerr, shotW, shotH);
    shooter.setWorldOnly(shotWorld);
    // shots has been moved from by now, so runShots, which was only copied, tells whether any were
    // asked for. Without any, the shooter is not opened and no draw hook is set.
    if (!runShots.empty()) {
      if (!shooter.open()) return 1;
      hooks.draw = [&shooter](const patrol::Runtime& rt, double runTime) {
        return shooter.draw(rt, runTime);
      };
    }
    // Stays null without --autoplay, and runHeadless then gets a null bot. --keyboard-only has no
    // effect on its own.
    std::unique_ptr<patrol::AutoplayBot> bot;
    if (headless.autoplay) {
      bot = std::make_unique<patrol::AutoplayBot>(std::cout);
      bot->keyboardOnly = keyboardOnly;
    }
    headless.contentDir = contentDir;
    // A run that succeeds but ends too early for one of its shots, say a shot at 90 seconds in a
    // run stopped at 60, still exits with 1.
    int status = patrol::runHeadless(game.runtime(), headless, bot.get(), hooks);
    // A run that failed has said why; the shots it did not reach are beside the point.
    if (status == 0 && !shooter.allTaken()) status = 1;
    return status;
  }

  patrol::WindowOptions window;
  window.contentDir = contentDir;
  // An empty --data-dir counts as not given and falls back to the default folder.
  window.dataDir = dataDir.empty() ? patrol::defaultDataDir().string() : dataDir;
  window.screenshot = screenshot;
  window.startScene = playScene;
  PATROL_OUTLIVES_MAIN std::unique_ptr<patrol::AutoplayBot> demo;
  if (watchBot) {
    demo = std::make_unique<patrol::AutoplayBot>(std::cout);
    // Captures the bot's plain pointer by value, so the callback depends on the bot staying alive
    // and not on the local variable that owns it.
    window.beforeFrame = [bot = demo.get()](patrol::Runtime& rt) { bot->beforeFrame(rt); };
  }
  window.screenshotAfter = screenshotAfter;
  window.unattended = watchBot;
#ifdef __EMSCRIPTEN__
  PATROL_OUTLIVES_MAIN std::optional<patrol::WebApp> app;
#else
  // Empty until whenOpen fills it, because the application id is in the content and that is still
  // loading at this point.
  std::optional<patrol::DesktopApp> app;
#endif
  // The window and its renderer open first; the game, loaded meanwhile, joins them here.
  window.whenOpen = [&]() -> int {
    // A failed load returns its exit status before the app is made or the runtime is pointed at
    // it.
    if (int failed = loaded()) return failed;
    const std::string& id = game.content().config().applicationId;
    app.emplace(id.empty() ? window.applicationId : id);
    // The runtime gets a plain pointer, so app is declared in main and not inside this callback,
    // where it would be gone as soon as the callback returned.
    game.runtime().setAppBackend(&*app);
    return 0;
  };
  return patrol::runWindow(game.runtime(), window);
}
