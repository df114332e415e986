// Scene start of the career scene: the duty's world, vehicle and level object, the opening of
// the chosen level, the banner and the engine values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CareerFixture.h"

namespace patrol {
namespace {

// Sequences of the given owner that were started, by name, in order.
std::vector<std::string> startedBy(const test::TestWorld& w, const std::string& owner) {
  std::vector<std::string> names;
  for (const TraceRecord* r : w.trace.find("sequence_start"))
    if (r->get("owner") == owner) names.push_back(r->get("name"));
  return names;
}

// Which of the duty objects and level entries are active.
std::vector<std::string> activeDutyObjects(test::CareerWorld& c, std::size_t listSize) {
  std::vector<std::string> names;
  for (const char* n : {"BikePlayer", "playerCar", "CityMode", "ForestMode", "VillageMode"})
    if (c.active(n)) names.push_back(n);
  for (const char* list : {"TrafficLevels", "ForestLevels", "VillageLevels"})
    for (std::size_t i = 0; i < listSize; ++i) {
      std::string entry = std::string(list) + "[" + std::to_string(i) + "]";
      if (c.active(entry)) names.push_back(entry);
    }
  return names;
}

using CareerSceneStart = test::CareerFixture;

struct StartCase {
  int mode;
  int level;  // written to all three selected-level indices
  std::size_t listSize;
  std::vector<std::string> active;
  std::vector<std::string> openings;
};

TEST_F(CareerSceneStart, SwitchesOnTheChosenDutyAndLevelAndStartsItsOpening) {
  const std::vector<StartCase> cases{
      {1, 0, 5, {"BikePlayer", "CityMode", "TrafficLevels[0]"}, {"cutscenelevel1"}},
      {1, 2, 5, {"BikePlayer", "CityMode", "TrafficLevels[2]"}, {"cutscenelevel3"}},
      {1, 4, 5, {"BikePlayer", "CityMode", "TrafficLevels[4]"}, {"cutscenelevel5"}},
      {2, 0, 5, {"playerCar", "ForestMode", "ForestLevels[0]"}, {"cutscenelevel1F"}},
      {2, 3, 5, {"playerCar", "ForestMode", "ForestLevels[3]"}, {"cutscenelevel4F"}},
      {2, 4, 5, {"playerCar", "ForestMode", "ForestLevels[4]"}, {"cutscenelevel5F"}},
      // The village has no vehicle and no scripts, and may have more levels than five.
      {3, 2, 5, {"VillageMode", "VillageLevels[2]"}, {}},
      {3, 6, 7, {"VillageMode", "VillageLevels[6]"}, {}},
      // A traffic list longer than the scripted levels: the level object, but no opening.
      {1, 5, 7, {"BikePlayer", "CityMode", "TrafficLevels[5]"}, {}},
      // No duty chosen yet, or an unknown one: nothing but the banner.
      {0, 0, 5, {}, {}},
      {4, 0, 5, {}, {}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
    test::CareerWorld career;
    career.options.mode = c.mode;
    career.options.trafficLevel = career.options.forestLevel = career.options.villageLevel =
        c.level;
    career.options.listSize = c.listSize;
    career.load();
    EXPECT_EQ(activeDutyObjects(career, c.listSize), c.active);
    EXPECT_EQ(startedBy(career.w, "CareerGamePlay"), c.openings);
    EXPECT_EQ(career.w.ads.calls, std::vector<std::string>{"ShowTopLeftBanner"});
    EXPECT_EQ(career.w.count("unbound"), 0u);
  }
}

TEST_F(CareerSceneStart, ASelectedLevelOutsideTheListStartsNoLevelButTheRestOfTheStart) {
  struct Case {
    int mode;
    int level;
    std::size_t listSize;
    std::vector<std::string> active;
  };
  for (const Case& c :
       {Case{1, 5, 5, {"BikePlayer", "CityMode"}}, Case{1, -1, 5, {"BikePlayer", "CityMode"}},
        // In the scripted range, but the designer's list is shorter.
        Case{1, 3, 3, {"BikePlayer", "CityMode"}}, Case{2, 7, 5, {"playerCar", "ForestMode"}},
        Case{2, -3, 5, {"playerCar", "ForestMode"}}, Case{3, 5, 5, {"VillageMode"}}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
    test::CareerWorld career;
    career.options.mode = c.mode;
    career.options.trafficLevel = career.options.forestLevel = career.options.villageLevel =
        c.level;
    career.options.listSize = c.listSize;
    career.load();
    EXPECT_EQ(activeDutyObjects(career, c.listSize), c.active);
    EXPECT_TRUE(startedBy(career.w, "CareerGamePlay").empty());
    EXPECT_TRUE(career.w.ads.topLeft);
    EXPECT_EQ(career.w.count("unbound"), 0u);
  }
}

TEST_F(CareerSceneStart, SetsTheEngineValuesWhateverThePreviousSceneLeft) {
  w.rt.setTimeScale(0);
  w.rt.setMasterVolume(0);
  w.rt.setScreenNeverSleep(false);
  load();
  EXPECT_EQ(w.rt.timeScale(), 1);
  EXPECT_EQ(w.rt.masterVolume(), 1);
  EXPECT_TRUE(w.rt.screenNeverSleeps());
}

TEST_F(CareerSceneStart, OwnsTheOpeningSoItsFirstStepRunsAtOnce) {
  options.mode = 1;
  options.trafficLevel = 0;
  load();
  EXPECT_TRUE(active("Skip"));
  EXPECT_TRUE(active("Scene11Level1"));
  EXPECT_EQ(career().runningSequences(), 1u);
}

}  // namespace
}  // namespace patrol
