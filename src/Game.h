// The game assembled: the runtime, every component kind, the content and the services around them.
#pragma once

#include <chrono>
#include <filesystem>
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

  Runtime& runtime() { return runtime_; }
  const ComponentRegistry& registry() const { return registry_; }
  ContentLibrary& content() { return *content_; }
  // "CareerGamePlay: traffic level 2", for progress lines.
  std::string describeScene();

 private:
  ComponentRegistry registry_;
  std::unique_ptr<ContentLibrary> content_;
  DataFolderLock dataLock_;  // outlives the settings store the runtime owns
  Runtime runtime_;
  std::unique_ptr<PhysicsWorld> physics_;
};

}  // namespace patrol
