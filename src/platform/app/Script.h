// Headless scripts: one command a line, run against the runtime at a fixed frame rate.
//
//   wait S | frames N | press Class.handler [ARG] | tap X Y | enter TAG | exit TAG | collide TAG
//   hold KEY S | key down KEY | key up KEY
//   expect active NAME | expect inactive NAME | expect scene NAME | expect setting KEY VALUE
//   expect timescale V | expect volume V | set setting KEY VALUE
//   # a comment
//
// `press` and `tap` act as a finger on the UI as drawn at 1280x720 would: `press` fails when
// the button is covered, off screen or not interactable. KEY is a key of the keyboard map (Up,
// Down, Left, Right, W, A, S, D, Space, H, R, Escape); held keys drive the player's vehicle, and
// Escape presses the pause button a player sees.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/app/InputMap.h"
#include "platform/core/Runtime.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/UiLayout.h"

namespace patrol {

struct ScriptCommand {
  int line = 0;
  std::string verb;               // "wait", "press", "expect", ...
  std::vector<std::string> args;  // the words after the verb
  std::string text;               // the line as written
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::string error;  // "file:line: ..." when the script is malformed
};

ScriptParse parseScript(const std::string& text, const std::string& fileName);

// The most frames a run counts: 2^53, where a frame count stops being exact as a double (the
// clock of `wait` and --max-seconds), some 4.7 million years at 60 frames a second.
inline constexpr long long kMaxRunFrames = 1LL << 53;
// The frames in `seconds` at `fps` (rounded), or nullopt when `seconds` is not a finite number
// from 0 to what a run can count.
std::optional<long long> framesIn(double seconds, double fps);
// Why `seconds` cannot be a stretch of a run at `fps` ("nan is not a number of seconds",
// "1e300 s is more than a run can count ..."), or nullopt when it can.
std::optional<std::string> checkRunSeconds(double seconds, double fps);

// Runs parsed commands. `runFrames` advances the game; `ensureStarted` loads the start-up scene
// the first time a command needs the game running (so `set setting` lines at the top apply
// before it loads).
class ScriptPlayer {
 public:
  struct Hooks {
    std::function<void(long long frames)> runFrames;
    std::function<void()> ensureStarted;
  };

  ScriptPlayer(Runtime& runtime, double fps, Hooks hooks)
      : runtime_(runtime), fps_(fps), hooks_(std::move(hooks)) {}
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Runs every command; returns the failure ("file:line: what") or nullopt when all passed.
  std::optional<std::string> run(const std::vector<ScriptCommand>& commands,
                                 const std::string& fileName);
  // One command; nullopt on success, else what went wrong (without the location).
  std::optional<std::string> execute(const ScriptCommand& command);

 private:
  GameObject* playerVehicle() const;
  GameObject* activeObject(const std::string& tagOrName) const;
  // Runs frames one at a time, the held keys driving the vehicle in each.
  void runFrames(long long frames);
  void keyDown(Key key, long long frames);  // frames < 0: until `key up`
  void keyUp(Key key);
  VehicleInput drive();  // what the held keys ask of the vehicle under the stored driving keys
  std::optional<std::string> press(const std::string& handler, std::optional<int> arg);
  void tap(float x, float y);

  struct Hold {
    Key key;
    long long framesLeft;  // < 0: held until `key up`
  };

  Runtime& runtime_;
  double fps_;
  Hooks hooks_;
  HeldInput keys_;
  std::vector<Hold> holds_;
  VehicleInput vehicleInput_;
  bool drivesVehicle_ = false;        // the vehicle reads our input once a key was used
  std::set<std::string> warnedKeys_;  // bad stored driving keys, each warned of once
  // The keyboard's menu focus lives on from one key to the next, as in the window.
  UiFrame keyUi_;
  PointerInput keyPointer_{keyUi_, nullptr};
  GameInput keyInput_{keyUi_, keyPointer_, nullptr};
};

// The key a script names ("Up", "Space", "Escape"...), if the keyboard map has it.
std::optional<Key> scriptKey(const std::string& name);

}  // namespace patrol
