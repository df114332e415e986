// The game assembled: the runtime, every component kind, the content and the services around them.
#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/DataFolderLock.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"

namespace patrol {

class PhysicsWorld;

struct GameOptions {
  std::filesystem::path contentDir;  // the content folder (scenes/, game.yaml)
  std::filesystem::path dataDir;     // where the settings file lives; empty: the user's data folder
  bool memorySettings = false;       // keep settings in memory only (tests)
  // How long to wait for another run to let go of the data folder before running without
  // saving.
  std::chrono::milliseconds dataLockWait{2000};
};

// The content folder the build knows about: $PATROLSHIFT_CONTENT, then the source tree's.
std::filesystem::path defaultContentDir();
// $XDG_DATA_HOME/patrolshift, else ~/.local/share/patrolshift.
std::filesystem::path defaultDataDir();

class Game {
 public:
  Game();
  ~Game();

  // Loads and checks the content, fills the scene catalogue, takes the data folder's lock and
  // opens the settings store (read-only, with one line on `err`, when another run holds the
  // folder). Content errors are printed to `err`; false if the game cannot start.
  bool init(const GameOptions& options, std::ostream& err);
  // init in two halves, so that a window and its OpenGL context open while the content loads:
  // startLoading does init's work on a thread of its own (where the platform has threads; in a
  // browser page it only remembers the options), finishLoading waits for it, writes what it had
  // to say to `err` and returns init's result. Nothing may use the game in between.
  void startLoading(const GameOptions& options);
  bool finishLoading(std::ostream& err);

  Runtime& runtime() { return runtime_; }
  const ComponentRegistry& registry() const { return registry_; }
  ContentLibrary& content() { return *content_; }
  // "CareerGamePlay: traffic level 2", for progress lines.
  std::string describeScene();

 private:
  bool load(const GameOptions& options, std::ostream& err);

  ComponentRegistry registry_;
  std::unique_ptr<ContentLibrary> content_;
  DataFolderLock dataLock_;  // outlives the settings store the runtime owns
  Runtime runtime_;
  std::unique_ptr<PhysicsWorld> physics_;
  // The loading under way between startLoading and finishLoading, and what it says meanwhile.
  std::future<bool> loading_;
  std::string loadingSaid_;
};

}  // namespace patrol
