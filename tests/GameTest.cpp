#include "Game.h"
#include "platform/app/FileSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace patrol {
namespace {

namespace fs = std::filesystem;

// A second game on a data folder another run holds plays on the progress saved so far, says so
// in one line, and writes nothing; once the folder is free a run saves again.
TEST(Game, ASecondRunOnOneDataFolderSaysSoOnceAndSavesNothing) {
  fs::path data = fs::temp_directory_path() / ("patrolshift-game-" + std::to_string(::getpid()));
  fs::remove_all(data);
  GameOptions options{PATROL_CONTENT_DIR, data, false, std::chrono::milliseconds(0)};
  {
    Game first;
    std::ostringstream err;
    ASSERT_TRUE(first.init(options, err)) << err.str();
    EXPECT_EQ(err.str(), "");
    first.runtime().settingsStore().setInt("mode", 2);

    Game second;
    ASSERT_TRUE(second.init(options, err)) << err.str();
    EXPECT_EQ(err.str(), "patrolshift: another Patrol Shift (process " +
                             std::to_string(::getpid()) + ") is using the data folder " +
                             data.string() + "; this run plays on without saving progress\n");
    SettingsStore& store = second.runtime().settingsStore();
    EXPECT_EQ(store.getInt("mode"), 2);
    store.setInt("mode", 3);
    EXPECT_EQ(FileSettings(data).getInt("mode"), 2);
  }
  Game later;
  std::ostringstream err;
  ASSERT_TRUE(later.init(options, err));
  EXPECT_EQ(err.str(), "");
  later.runtime().settingsStore().setInt("mode", 1);
  EXPECT_EQ(FileSettings(data).getInt("mode"), 1);
  fs::remove_all(data);
}

// A lock that cannot be had for another reason than a second run is said once, and progress is
// still saved.
TEST(Game, ALockThatCannotBeTakenIsSaidOnceAndProgressIsStillSaved) {
  fs::path data =
      fs::temp_directory_path() / ("patrolshift-game-nolock-" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data / "patrolshift.lock");  // a folder where the lock file belongs
  GameOptions options{PATROL_CONTENT_DIR, data, false, std::chrono::milliseconds(0)};
  Game game;
  std::ostringstream err;
  ASSERT_TRUE(game.init(options, err)) << err.str();
  const std::string said = err.str();
  EXPECT_NE(said.find("patrolshift.lock"), std::string::npos) << said;
  EXPECT_NE(said.find("saved without the data folder's lock"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  game.runtime().settingsStore().setInt("mode", 2);
  EXPECT_EQ(FileSettings(data).getInt("mode"), 2);
  fs::remove_all(data);
}

// Loading while a window opens ends as init does: the same result and the same lines, said
// only once the caller waits for it; a game never waited for goes away cleanly.
TEST(Game, LoadingInTheBackgroundEndsAsInitDoes) {
  const fs::path missing = fs::temp_directory_path() / "patrolshift-no-content-here";
  for (const fs::path& content : {fs::path(PATROL_CONTENT_DIR), missing}) {
    GameOptions options{content, {}, true};
    Game direct;
    std::ostringstream directSaid;
    bool directOk = direct.init(options, directSaid);

    Game background;
    background.startLoading(options);
    std::ostringstream said;
    bool ok = background.finishLoading(said);
    EXPECT_EQ(ok, directOk) << content;
    EXPECT_EQ(said.str(), directSaid.str()) << content;
    EXPECT_EQ(background.runtime().sceneNames(), direct.runtime().sceneNames()) << content;

    Game abandoned;
    abandoned.startLoading(options);
  }
}

}  // namespace
}  // namespace patrol
