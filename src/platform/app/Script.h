// Headless scripts: one command a line, run against the runtime at a fixed frame rate.
//
//   wait S | frames N | press Class.handler [ARG] | enter TAG | exit TAG | collide TAG
//   expect active NAME | expect inactive NAME | expect scene NAME | expect setting KEY VALUE
//   expect timescale V | expect volume V | set setting KEY VALUE
//   # a comment
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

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

// Runs parsed commands. `runFrames` advances the game; `ensureStarted` loads the start-up scene
// the first time a command needs the game running (so `set setting` lines at the top apply
// before it loads).
class ScriptPlayer {
 public:
  struct Hooks {
    std::function<void(int frames)> runFrames;
    std::function<void()> ensureStarted;
  };

  ScriptPlayer(Runtime& runtime, double fps, Hooks hooks)
      : runtime_(runtime), fps_(fps), hooks_(std::move(hooks)) {}

  // Runs every command; returns the failure ("file:line: what") or nullopt when all passed.
  std::optional<std::string> run(const std::vector<ScriptCommand>& commands,
                                 const std::string& fileName);
  // One command; nullopt on success, else what went wrong (without the location).
  std::optional<std::string> execute(const ScriptCommand& command);

 private:
  GameObject* playerVehicle() const;
  GameObject* activeObject(const std::string& tagOrName) const;

  Runtime& runtime_;
  double fps_;
  Hooks hooks_;
};

}  // namespace patrol
