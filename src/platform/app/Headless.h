// The headless face: runs the game at a fixed frame rate with no window and no sound device.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Runtime.h"

namespace patrol {

struct HeadlessOptions {
  std::string script;     // a script of inputs and expectations
  bool autoplay = false;  // let the bot play
  std::string trace;      // JSON Lines trace file
  int fps = 60;
  std::string startScene;  // default: the first scene of the build
  double maxSeconds = 0;   // stop after this much real (frame-rate) time; 0: no limit
  std::string contentDir;  // where sound files are read, so their lengths are known
  // Records what the speakers would play for the whole run here (16-bit stereo WAV).
  std::string audioOut;
};

// Something that plays: given each frame before it runs, it presses buttons and drives. It
// returns false when it is done; its verdict is the run's exit status.
class Player {
 public:
  virtual ~Player() = default;
  virtual bool beforeFrame(Runtime& runtime) = 0;
  virtual int verdict() const = 0;
};

struct HeadlessHooks {
  // A line for the progress output when a scene loads ("CareerGamePlay traffic level 2").
  std::function<std::string(Runtime&)> describeScene;
  // Runs every frame before Runtime::frame (vehicle input, say).
  std::function<void(Runtime&)> beforeFrame;
  // Runs in every frame where the window draws, given the run's time at the end of that frame
  // (frames run / fps: the clock of `wait` and `--max-seconds`). It may look at the game but
  // must not change it (a screenshot, say). False stops the run with exit status 1; the hook
  // has said why on standard error.
  std::function<bool(const Runtime&, double runTime)> draw;
};

// Runs until the script ends, the player is done, the game quits or maxSeconds pass.
// Returns the process exit status. Sound keeps its time as in the window, with no device: each
// frame moves the playing sources on by the frame's time (a mixer already registered with the
// runtime is used, else one of its own for the run). With `audioOut`, each frame's mix is
// written too, its time's worth of samples, so the recording is the same on every run.
int runHeadless(Runtime& runtime, const HeadlessOptions& options, Player* player,
                const HeadlessHooks& hooks = {});

}  // namespace patrol
