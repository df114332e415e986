/*
 * Checks how a finished drive becomes stars, a stored best and text on the screen. The helpers are
 * tried on plain numbers first, then saveBest and readBest on a store in files and one in memory.
 * The last tests run LevelRecord and LevelCard in a test world, where the completion panel stores
 * the result that the selection card reads back after a scene change. The chosen level sits in
 * static variables of CityLevelSelect that outlive a test, so the tests that set one return it to
 * 0 at their end.
 */
#include "frontend/LevelRecords.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/CityLevelSelect.h"
#include "platform/app/FileSettings.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/HudWidgets.h"
#include "platform/ui/Label.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

TEST(LevelRecords, StarsComeFromHitsAndTheTimeAgainstPar) {
  struct Case {
    double seconds;
    int hits;
    double par;
    int stars;
  };
  // Within par, 0 hits earn 3 stars, 1 and 3 hits earn 2, and 4 hits earn 1. Going over par takes
  // a star from a drive without hits (50 s against 40 gives 2), but 9 hits over par still leave 1.
  // A par of 0 sets no time limit, so 500 s keeps all 3.
  for (Case c : {Case{30, 0, 40, 3}, Case{30, 1, 40, 2}, Case{30, 3, 40, 2}, Case{30, 4, 40, 1},
                 Case{50, 0, 40, 2}, Case{50, 9, 40, 1}, Case{500, 0, 0, 3}})
    EXPECT_EQ(starsFor({c.seconds, c.hits}, c.par), c.stars)
        << c.seconds << " s, " << c.hits << " hits, par " << c.par;
}

TEST(LevelRecords, FormatsDriveTimesAsMinutesSecondsAndTenths) {
  EXPECT_EQ(formatDriveTime(0), "0:00.0");
  EXPECT_EQ(formatDriveTime(83.44), "1:23.4");
  // The value is rounded to tenths before the minutes are split off: 59.96 becomes 60.0 and
  // carries to 1:00.0, where splitting first would give 0:60.0.
  EXPECT_EQ(formatDriveTime(59.96), "1:00.0");
}

struct LevelRecordsOnDisk : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("patrol-records-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(LevelRecordsOnDisk, TheBestTimeAndMostStarsSurviveARestart) {
  {
    // This store is gone before the second one opens the directory, so the reads further down come
    // from the files and not from memory.
    FileSettings store(dir);
    saveBest(store, state::Duty::Forest, 1, {40.25, 2}, 2);
    // Slower but cleaner: the time stays, the stars rise.
    BestRecord best = saveBest(store, state::Duty::Forest, 1, {55, 0}, 3);
    EXPECT_EQ(best.millis, 40250);
    EXPECT_EQ(best.stars, 3);
    // Another duty's level is a record of its own.
    saveBest(store, state::Duty::Traffic, 1, {20, 0}, 3);
  }
  FileSettings reopened(dir);
  auto forest = readBest(reopened, state::Duty::Forest, 1);
  ASSERT_TRUE(forest.has_value());
  EXPECT_EQ(forest->millis, 40250);
  EXPECT_EQ(forest->stars, 3);
  // The key ends in the duty's digit and the level's index: Forest is 2 and the index is 1, hence
  // 21.
  EXPECT_EQ(reopened.getInt("BestTimeLevel21"), 40250);
  EXPECT_EQ(readBest(reopened, state::Duty::Traffic, 1)->millis, 20000);
  EXPECT_FALSE(readBest(reopened, state::Duty::Village, 0).has_value());
  // The game's own level key is never touched.
  EXPECT_FALSE(reopened.hasKey("Level21"));
}

TEST(LevelRecords, AStoredRecordOutOfRangeIsLeftOutAndTheRestStays) {
  MemorySettings store;
  store.setInt("BestTimeLevel10", 30000);
  // Three stars is the most a drive earns, so 7 spoils the record and the plausible time beside it
  // is dropped as well.
  store.setInt("BestStarsLevel10", 7);
  store.setInt("BestTimeLevel11", 25000);
  store.setInt("BestStarsLevel11", 2);
  EXPECT_FALSE(readBest(store, state::Duty::Traffic, 0).has_value());
  EXPECT_EQ(readBest(store, state::Duty::Traffic, 1)->stars, 2);
  // A new result replaces the broken record whole.
  BestRecord best = saveBest(store, state::Duty::Traffic, 0, {45, 0}, 3);
  // 45 s is slower than the 30 s stored before, so 45000 shows that the rejected time takes no
  // part in the comparison.
  EXPECT_EQ(best.millis, 45000);
  EXPECT_EQ(store.getInt("BestStarsLevel10"), 3);
}

// A drive: the controls shown for a while, one bump, then the completion panel.
TEST(LevelRecords, TheCompletionPanelShowsTheDriveAndTheLevelCardShowsTheBest) {
  test::TestWorld w;
  w.registry.add<HitCounter>();
  // Mode 1 is the Traffic duty and the level index is 2, so the result belongs under
  // BestTimeLevel12, the record that the card with duty 1 and index 2 looks up.
  w.rt.settingsStore().setInt(state::kMode, 1);
  CityLevelSelect::Trafficlevel = 2;
  w.addScene("Career", [](Scene& s) {
    s.createObject("Controls");
    GameObject& bike = s.createObject("Bike");
    bike.addComponent<HitCounter>().ignoreTags = {"ChaseJeep"};
    GameObject& panel = s.createObject("Complete");
    panel.addChild("Record").addComponent<Label>();
    panel.addChild("Stars").addComponent<StarRating>();
    panel.setActiveQuiet(false);
    auto& record = s.createObject("HUD").addComponent<LevelRecord>();
    for (auto [list, name] : {std::pair{&record.drive, "Controls"},
                              {&record.vehicles, "Bike"},
                              {&record.panels, "Complete"}}) {
      list->resize(1);
      list->items()[0].bind(s.findByName(name));
    }
    record.trafficPar = {10, 10, 60};
  });
  w.addScene("Select", [](Scene& s) {
    GameObject& card = s.createObject("Traffic3");
    auto& c = card.addComponent<LevelCard>();
    c.duty = 1;
    c.index = 2;
    card.addChild("Best").addComponent<Label>();
    card.addChild("Stars").addComponent<StarRating>();
  });
  w.load("Select");
  w.frames(1);
  EXPECT_EQ(w.object("Best").getComponent<Label>()->text, "No record yet");

  w.load("Career");
  w.seconds(2);
  GameObject& bike = w.object("Bike");
  GameObject& wall = w.scene().createObject("Wall");
  GameObject& jeep = w.scene().createObject("Jeep");
  jeep.setTag("ChaseJeep");
  w.rt.sendCollisionEnter(bike, Collision{nullptr, &wall});
  w.rt.sendCollisionEnter(bike, Collision{nullptr, &jeep});  // the catch is no hit
  w.object("Controls").setActiveQuiet(false);
  w.seconds(3);  // a finale: not driving
  w.object("Complete").setActiveQuiet(true);
  w.frames(1);
  EXPECT_EQ(w.object("Record").getComponent<Label>()->text,
            "Time 0:02.0    Hits 1    New best time!");
  EXPECT_EQ(w.object("Stars").getComponent<StarRating>()->count, 2);
  // The time is added up over frames, so it may miss 2000 ms slightly. The 3 s finale would push
  // it far outside the margin if it were counted.
  EXPECT_NEAR(w.rt.settingsStore().getInt("BestTimeLevel12"), 2000, 20);

  w.load("Select");
  w.frames(1);
  EXPECT_EQ(w.object("Best").getComponent<Label>()->text, "Best 0:02.0");
  EXPECT_EQ(w.object("Stars").getComponent<StarRating>()->count, 2);
  CityLevelSelect::Trafficlevel = 0;
}

// After a duty's last level the button that goes on leads to the main menu: it says so.
TEST(LevelRecords, AfterADutysLastLevelTheNextButtonSaysTheShiftIsOver) {
  struct Case {
    int level;
    const char* caption;
    const char* line;
  };
  // With three par times the last index is 2, so level 1 keeps the laid-out texts and level 2 gets
  // the closing ones.
  for (Case c : {Case{1, "Next level", "Ready for the next call?"},
                 Case{2, "End of shift", "Your shift is over."}}) {
    SCOPED_TRACE(c.level);
    test::TestWorld w;
    w.rt.settingsStore().setInt(state::kMode, 2);
    CityLevelSelect::ForestLevel = c.level;
    w.addScene("Career", [](Scene& s) {
      GameObject& panel = s.createObject("Complete");
      Button& next = panel.addChild("Buttons").addChild("NextButton").addComponent<Button>();
      next.label = "Next level";
      next.bindings.push_back({"CareerGamePlay.next", std::nullopt, [] {}});
      panel.addChild("Home").addComponent<Button>().bindings.push_back(
          {"CareerGamePlay.home", std::nullopt, [] {}});
      panel.addChild("Text").addComponent<Label>().text = "Ready for the next call?";
      panel.setActiveQuiet(false);
      auto& record = s.createObject("HUD").addComponent<LevelRecord>();
      record.panels.resize(1);
      record.panels.items()[0].bind(&panel);
      record.forestPar = {40, 40, 40};  // three levels
      record.lastNextLabel = "End of shift";
      record.lastLine = "Your shift is over.";
    });
    w.load("Career");
    w.frames(1);
    w.object("Complete").setActiveQuiet(true);
    w.frames(1);
    EXPECT_EQ(w.object("NextButton").getComponent<Button>()->label, c.caption);
    // Home's label was never set and must stay empty: only the button that goes on is reworded.
    EXPECT_EQ(w.object("Home").getComponent<Button>()->label, "");
    EXPECT_EQ(w.object("Text").getComponent<Label>()->text, c.line);
  }
  CityLevelSelect::ForestLevel = 0;
}

}  // namespace
}  // namespace patrol
