#include "Game.h"
#include "platform/app/FileSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
}  // namespace patrol
