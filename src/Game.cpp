#include "Game.h"
#include "platform/app/FileSettings.h"

#include <cassert>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "GameComponents.h"
#include "GameContent.h"
#include "frontend/CityLevelSelect.h"
#include "platform/content/EngineKinds.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/Catalogue.h"

namespace patrol {

namespace fs = std::filesystem;

fs::path defaultContentDir() {
  if (const char* env = std::getenv("PATROLSHIFT_CONTENT"); env && *env) return env;
#ifdef PATROL_CONTENT_DIR
  return PATROL_CONTENT_DIR;
#else
  return "content";
#endif
}

fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return fs::path(xdg) / "patrolshift";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "patrolshift";
  return fs::path(".patrolshift");
}

Game::Game() {
  registerEngineComponents(registry_);
  registerGameComponents(registry_);
  content_ = std::make_unique<ContentLibrary>(registry_, gameVocabulary());
  addGameContentRules(*content_);
}

Game::~Game() {
  // A loading never waited for (the window could not open) ends before what it fills goes; one
  // that has not begun (in a page) never begins.
  if (loading_.valid() &&
      loading_.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
    loading_.wait();
  // The scene's colliders tell the physics world they leave; let them, then drop the world.
  runtime_.setFixedStepSystem(nullptr);
}

bool Game::init(const GameOptions& options, std::ostream& err) {
  return load(options, err);
}

void Game::startLoading(const GameOptions& options) {
  auto work = [this, options] {
    std::ostringstream said;
    bool ok = load(options, said);
    loadingSaid_ = said.str();
    return ok;
  };
#ifdef __EMSCRIPTEN__
  // No threads in the page: the work waits for finishLoading.
  loading_ = std::async(std::launch::deferred, work);
#else
  loading_ = std::async(std::launch::async, work);
#endif
}

bool Game::finishLoading(std::ostream& err) {
  assert(loading_.valid() && "finishLoading without startLoading");
  bool ok = loading_.get();
  err << loadingSaid_;
  loadingSaid_.clear();
  return ok;
}

bool Game::load(const GameOptions& options, std::ostream& err) {
  bool ok = content_->loadDirectory(options.contentDir);
  for (const Diagnostic& d : content_->diagnostics())
    if (d.severity == Severity::Error) err << formatDiagnostic(d) << '\n';
  if (!ok) {
    err << "patrolshift: the content in " << options.contentDir.string()
        << " has errors (run `patrolshift check` for the full list)\n";
    return false;
  }
  if (content_->sceneNames().empty()) {
    err << "patrolshift: there are no scenes in " << (options.contentDir / "scenes").string()
        << " yet: nothing to play\n";
    return false;
  }
  content_->addScenesTo(runtime_);
  physics_ = std::make_unique<PhysicsWorld>(runtime_);
  if (!options.memorySettings) {
    fs::path data = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    dataLock_ = DataFolderLock::acquire(data, options.dataLockWait);
    SettingsAccess access = SettingsAccess::ReadWrite;
    if (dataLock_.state() == DataFolderLock::State::Busy) {
      err << "patrolshift: " << dataLock_.why() << "; this run plays on without saving progress\n";
      access = SettingsAccess::ReadOnly;
    }
    // Unavailable with the folder in place: the lock itself failed (a file system without
    // locks, a lock file that cannot be opened). The run still saves, but another run on the
    // folder could write at the same time, so say so once. Without the folder the store says
    // why on its first write.
    std::error_code ec;
    if (dataLock_.state() == DataFolderLock::State::Unavailable && fs::is_directory(data, ec))
      err << "patrolshift: " << dataLock_.why()
          << "; progress is saved without the data folder's lock\n";
    runtime_.setSettingsStore(std::make_unique<FileSettings>(data, "settings.txt", access));
  }
  return true;
}

std::string Game::describeScene() {
  std::string name = runtime_.activeScene().name;
  if (name != state::kCareerGamePlay) return name;
  switch (state::dutyFromMode(runtime_.prefs().getInt(state::kMode))) {
    case state::Duty::Traffic:
      return name + ": traffic level " + std::to_string(CityLevelSelect::Trafficlevel + 1);
    case state::Duty::Forest:
      return name + ": forest level " + std::to_string(CityLevelSelect::ForestLevel + 1);
    case state::Duty::Village:
      return name + ": village level " + std::to_string(CityLevelSelect::VillageLevel + 1);
    case state::Duty::None:
      break;
  }
  return name + ": no duty chosen";
}

}  // namespace patrol
