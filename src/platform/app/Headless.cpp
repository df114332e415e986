/*
 * Runs the game frame by frame at a fixed step: first from a script, then from a player, or until
 * the game stops if there is neither. runHeadless sets up the trace, mixer and recording, then a
 * Session counts the frames and moves game and sound on by the same step, so time follows the
 * frame count and not the wall clock. Status 2 stands for options or files that cannot be used, 1
 * for a script or draw hook that failed.
 */
#include "platform/app/Headless.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/app/Script.h"
#include "platform/app/Sound.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/WavWriter.h"

namespace patrol {

namespace {

// Holds one run's frame count and stop conditions. The options, hooks and mixer are references and
// must outlive it. The renderer it installs captures this object, so it cannot be copied and it
// removes that renderer when destroyed.
class Session {
 public:
  Session(Runtime& rt, const HeadlessOptions& o, const HeadlessHooks& h, Mixer& mixer)
      : rt_(rt), opts_(o), hooks_(h), mixer_(mixer) {
    // Checked by runHeadless: a limit is a count of frames a run can reach.
    if (opts_.maxSeconds > 0) limitFrames_ = framesIn(opts_.maxSeconds, opts_.fps);
    // The draw hook runs where the window would draw: after the frame's updates, before its
    // removals and scene load.
    if (hooks_.draw)
      rt_.setRenderer([this] {
        // frames_ goes up only after the runtime's frame returns, so the frame being drawn is
        // number frames_ + 1: at 60 fps the first one ends at 1/60 s.
        const double end = static_cast<double>(frames_ + 1) / opts_.fps;
        if (!hooks_.draw(rt_, end)) failed_ = true;
      });
  }
  ~Session() {
    if (hooks_.draw) rt_.setRenderer({});
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Later calls do nothing, so the script's callback and runHeadless can both ask for the first
  // scene.
  void ensureStarted() {
    if (started_) return;
    started_ = true;
    if (!opts_.startScene.empty()) {
      rt_.loadSceneNow(opts_.startScene);
    } else {
      rt_.loadSceneNow(0);
    }
    announce();
  }

  // False once the run must stop (time limit, quit or a failed draw hook).
  bool frame() {
    if (rt_.quitRequested() || failed_) return false;
    // Tested before a frame runs: a limit of 120 lets through the calls with frames_ 0 to 119 and
    // refuses the next.
    if (limitFrames_ && frames_ >= *limitFrames_) {
      if (!limitReported_) {
        std::cerr << "patrolshift: stopped after " << opts_.maxSeconds << " s (--max-seconds)\n";
        limitReported_ = true;
      }
      return false;
    }
    if (hooks_.beforeFrame) hooks_.beforeFrame(rt_);
    const double dt = 1.0 / opts_.fps;
    rt_.frame(dt);
    // After the frame, as the window does: what started this frame plays from its start.
    mixer_.update(dt);
    ++frames_;
    announce();
    return !failed_;
  }
  bool limitReached() const { return limitReported_; }
  bool failed() const { return failed_; }

 private:
  // Prints a progress line only when the active scene's load id differs from the last one printed.
  void announce() {
    SceneRef now = rt_.activeScene();
    if (now.loadId == lastLoad_) return;
    lastLoad_ = now.loadId;
    std::string what = hooks_.describeScene ? hooks_.describeScene(rt_) : now.name;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%8.2fs]", rt_.time());
    std::cerr << stamp << " " << what << '\n';
  }

  Runtime& rt_;
  const HeadlessOptions& opts_;
  const HeadlessHooks& hooks_;
  Mixer& mixer_;
  bool started_ = false;
  bool limitReported_ = false;
  bool failed_ = false;
  long long frames_ = 0;
  std::optional<long long> limitFrames_;
  std::uint64_t lastLoad_ = 0;
};

}  // namespace

int runHeadless(Runtime& rt, const HeadlessOptions& opts, Player* player,
                const HeadlessHooks& hooks) {
  if (opts.maxSeconds != 0) {
    if (auto why = checkRunSeconds(opts.maxSeconds, opts.fps); why || opts.maxSeconds < 0) {
      std::cerr << "patrolshift: --max-seconds "
                << (why ? *why : "must be more than 0 seconds (0: no limit)") << '\n';
      return 2;
    }
  }
  std::unique_ptr<JsonLinesTrace> trace;
  if (!opts.trace.empty()) {
    trace = std::make_unique<JsonLinesTrace>(opts.trace);
    if (!trace->ok()) {
      std::cerr << "patrolshift: cannot write the trace file " << opts.trace << '\n';
      return 2;
    }
    rt.setTraceSink(trace.get());
  }
  // Locals are destroyed in reverse order, so this guard, declared after the trace, clears the
  // runtime's pointer before the trace is freed, whichever return is taken. The mixer and recorder
  // guards below rest on the same order.
  struct Detach {
    Runtime& rt;
    bool on;
    ~Detach() {
      if (on) rt.setTraceSink(nullptr);
    }
  } detach{rt, trace != nullptr};

  // No device is ever opened here: the mixer only keeps the sources' time.
  std::unique_ptr<Mixer> ownMixer;
  // A mixer the caller registered is used and left registered; only one made here is taken out
  // again.
  Mixer* mixer = rt.service<Mixer>();
  if (!mixer) {
    ownMixer = std::make_unique<Mixer>(rt, opts.contentDir);
    mixer = ownMixer.get();
    rt.setService<Mixer>(mixer);
  }
  struct Unregister {
    Runtime& rt;
    bool on;
    ~Unregister() {
      if (on) rt.setService<Mixer>(nullptr);
    }
  } unregister{rt, ownMixer != nullptr};

  std::unique_ptr<WavWriter> recording;
  if (!opts.audioOut.empty()) {
    recording = std::make_unique<WavWriter>(opts.audioOut, Mixer::kRate, Mixer::kChannels);
    if (!recording->ok()) {
      std::cerr << "patrolshift: cannot write the sound recording " << opts.audioOut << '\n';
      return 2;
    }
    listenFromActiveCamera(*mixer, rt);
    mixer->setRecorder(recording.get());
  }
  struct StopRecording {
    Mixer& mixer;
    WavWriter* out;
    ~StopRecording() {
      if (out) {
        mixer.setRecorder(nullptr);
        mixer.setListener({});
      }
    }
  } stopRecording{*mixer, recording.get()};

  Session session(rt, opts, hooks, *mixer);
  int status = 0;
  if (!opts.script.empty()) {
    std::error_code ec;
    if (std::filesystem::is_directory(opts.script, ec)) {
      // A folder opens and reads as nothing on some systems: not an empty script that passes.
      std::cerr << "patrolshift: the script " << opts.script << " is a folder, not a file\n";
      return 2;
    }
    std::ifstream in(opts.script, std::ios::binary);
    if (!in) {
      std::cerr << "patrolshift: cannot read the script " << opts.script << ": "
                << std::strerror(errno) << '\n';
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
      std::cerr << "patrolshift: cannot read the script " << opts.script << '\n';
      return 2;
    }
    ScriptParse parsed = parseScript(text.str(), opts.script);
    if (!parsed.error.empty()) {
      std::cerr << "patrolshift: " << parsed.error << '\n';
      return 1;
    }
    // Set once frame() refuses to go on; later requests for frames from the script then run none.
    bool stopped = false;
    ScriptPlayer script(rt, opts.fps,
                        {[&](long long n) {
                           for (long long i = 0; i < n && !stopped; ++i)
                             stopped = !session.frame();
                         },
                         [&] { session.ensureStarted(); }});
    auto failure = script.run(parsed.commands, opts.script);
    // A draw hook that failed has said so; what the script says after that is beside the point.
    if (session.failed()) return 1;
    if (failure) {
      std::cerr << "patrolshift: " << *failure << '\n';
      return 1;
    }
    session.ensureStarted();
    // Without a player the run ends here: a script cut short by the time limit fails, while a quit
    // by the game gives 0. With a player, play goes on from where the script left the game.
    if (!player) return stopped && session.limitReached() ? 1 : 0;
  }
  session.ensureStarted();
  if (player) {
    // The player acts before each frame, so its input is in place when the frame runs, and once it
    // is done no further frame follows.
    while (player->beforeFrame(rt) && session.frame()) {
    }
    status = player->verdict();
  } else if (opts.script.empty()) {
    while (session.frame()) {
    }
  }
  // A recording that cannot be finished outranks the player's verdict.
  if (recording && !recording->finish()) {
    std::cerr << "patrolshift: cannot write the sound recording " << opts.audioOut << '\n';
    return 2;
  }
  return session.failed() ? 1 : status;
}

}  // namespace patrol
