// Completion, failure, pause and resume, and the panels' buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/CityLevelSelect.h"
#include "platform/vehicle/ControlScheme.h"
#include "support/CareerFixture.h"

namespace patrol {
namespace {

using CareerEndOfLevel = test::CareerFixture;

std::vector<std::string> settingsWritten(const test::TestWorld& w) {
  std::vector<std::string> out;
  for (const TraceRecord* r : w.trace.find("setting"))
    out.push_back(r->get("key") + "=" + r->get("value"));
  return out;
}

TEST_F(CareerEndOfLevel, CompleteRecordsTheCurrentDutysLevelAndShowsThePanelOneFrameLater) {
  struct Case {
    int mode;
    int traffic, forest, village;
    std::vector<std::string> written;
  };
  for (const Case& c :
       {Case{1, 2, 0, 0, {"Level12=1"}}, Case{2, 4, 3, 1, {"Level23=1"}},
        Case{2, 0, 1, 0, {"Level21=1"}}, Case{3, 0, 4, 1, {"Level31=1"}}, Case{0, 1, 1, 1, {}}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    test::CareerWorld world;
    world.options.mode = c.mode;
    world.options.trafficLevel = c.traffic;
    world.options.forestLevel = c.forest;
    world.options.villageLevel = c.village;
    world.load();
    world.w.trace.clear();
    CareerGamePlay& career = world.career();
    career.startSequence("complete", career.complete());
    EXPECT_EQ(settingsWritten(world.w), c.written);
    EXPECT_FALSE(world.active("Complete"));
    world.w.frames(1);
    EXPECT_TRUE(world.active("Complete"));
    EXPECT_EQ(world.w.rt.timeScale(), 1);
    EXPECT_EQ(world.w.rt.masterVolume(), 0);
  }
}

TEST_F(CareerEndOfLevel, FailShowsItsPanelOneSecondLaterAndFreezesTheGameWithSoundOn) {
  load();
  enter("fail");
  w.frames(59);  // 60 frames a second
  EXPECT_FALSE(active("Fail"));
  w.frames(1);
  EXPECT_TRUE(active("Fail"));
  EXPECT_EQ(w.rt.timeScale(), 0);
  EXPECT_EQ(w.rt.masterVolume(), 1);
}

// A completed level stays completed, whether the failure zone is reached behind the panel or
// just before it came up.
TEST_F(CareerEndOfLevel, AFailureZoneDoesNothingOnceTheCompletionPanelIsUp) {
  for (bool zoneFirst : {false, true}) {
    SCOPED_TRACE(zoneFirst ? "zone entered just before the panel" : "zone entered behind it");
    test::CareerWorld world;
    world.load();
    CareerGamePlay& career = world.career();
    if (zoneFirst) world.enter("fail");
    career.startSequence("complete", career.complete());
    world.w.frames(1);
    ASSERT_TRUE(world.active("Complete"));
    if (!zoneFirst) world.enter("fail");
    world.w.seconds(2);
    EXPECT_FALSE(world.active("Fail"));
    EXPECT_EQ(world.w.rt.timeScale(), 1);
  }
}

TEST_F(CareerEndOfLevel, PausingWithinFailsSecondDelaysThePanelUntilResumePlusTheRest) {
  load();
  enter("fail");
  w.seconds(0.5);
  career().pause();
  w.seconds(30);
  EXPECT_FALSE(active("Fail"));
  career().resume();
  w.seconds(0.45);
  EXPECT_FALSE(active("Fail"));
  w.seconds(0.1);
  EXPECT_TRUE(active("Fail"));
}

TEST_F(CareerEndOfLevel, PauseFreezesAndMutesResumeUndoesBothAndHidesTheBanners) {
  load();
  w.ads.calls.clear();
  career().pause();
  EXPECT_TRUE(active("Pause"));
  EXPECT_EQ(w.rt.timeScale(), 0);
  EXPECT_EQ(w.rt.masterVolume(), 0);
  EXPECT_EQ(w.count("play", "click"), 1u);
  career().resume();
  EXPECT_FALSE(active("Pause"));
  EXPECT_EQ(w.rt.timeScale(), 1);
  EXPECT_EQ(w.rt.masterVolume(), 1);
  EXPECT_EQ(w.count("play", "click"), 2u);
  EXPECT_EQ(w.ads.calls, (std::vector<std::string>{"HideBottomLeftBanner", "HideTopLeftBanner"}));
  EXPECT_FALSE(w.ads.topLeft);
}

TEST_F(CareerEndOfLevel, RestartRetryAndHomeLoadTheirSceneAfterTheHandlerAndHideBanners) {
  struct Case {
    void (CareerGamePlay::*handler)();
    const char* name;
    const char* scene;
    float volumeAfter;  // the volume in the old scene once the handler returned
    std::vector<std::string> ads;
  };
  for (const Case& c :
       {Case{&CareerGamePlay::restart, "restart", "CareerGamePlay", 0, {"HideBottomLeftBanner"}},
        Case{&CareerGamePlay::retry, "retry", "CareerGamePlay", 1, {"HideBottomLeftBanner"}},
        Case{&CareerGamePlay::home,
             "home",
             "MainMenu",
             0,
             {"HideBottomLeftBanner", "HideTopLeftBanner"}}}) {
    SCOPED_TRACE(c.name);
    test::CareerWorld world;
    world.load();
    world.w.rt.setMasterVolume(0);
    world.w.ads.calls.clear();
    CareerGamePlay& career = world.career();
    (career.*c.handler)();
    EXPECT_EQ(world.w.count("play", "click"), 1u);
    EXPECT_EQ(world.w.rt.masterVolume(), c.volumeAfter);
    EXPECT_EQ(world.w.ads.calls, c.ads);
    EXPECT_EQ(world.w.scene().name(), "CareerGamePlay");  // the load waits for the frame's end
    std::size_t loadsBefore = world.w.count("scene_loaded");
    world.w.frames(1);
    EXPECT_EQ(world.w.count("scene_loaded"), loadsBefore + 1);
    EXPECT_EQ(world.w.scene().name(), c.scene);
  }
}

TEST_F(CareerEndOfLevel, RestartFromThePausePanelReloadsWithTimeRunningAndSoundOn) {
  load();
  career().pause();
  career().restart();
  w.frames(2);  // the reload, then the new scene's start
  EXPECT_EQ(w.rt.timeScale(), 1);
  EXPECT_EQ(w.rt.masterVolume(), 1);
  EXPECT_TRUE(active("Scene11Level1"));  // the level plays from its opening again
  EXPECT_FALSE(active("Pause"));
}

TEST_F(CareerEndOfLevel, SteeringAndButtonsChooseTheControlSchemeAndTheHornSounds) {
  load();
  ControlScheme& scheme = w.object("controls").component<ControlScheme>();
  career().steering();
  EXPECT_EQ(scheme.scheme(), 2);
  career().buttons();
  EXPECT_EQ(scheme.scheme(), 0);
  career().hornsound1();
  EXPECT_EQ(w.count("play", "bushorn1"), 1u);
}

// ---- next -----------------------------------------------------------------------------------

struct NextCase {
  int mode;
  int level;  // all three indices start here
  std::size_t listSize;
  int traffic, forest, village;  // the indices after next
  const char* scene;             // the scene after the frame
  std::vector<std::string> ads;
};

TEST_F(CareerEndOfLevel, NextMovesOnlyTheCurrentDutysIndexAndReloadsOrGoesHomeAfterTheLast) {
  const std::vector<NextCase> cases{
      {1, 0, 5, 1, 0, 0, "CareerGamePlay", {"HideBottomLeftBanner"}},
      {2, 2, 5, 2, 3, 2, "CareerGamePlay", {"HideBottomLeftBanner"}},
      {3, 1, 7, 1, 1, 2, "CareerGamePlay", {"HideBottomLeftBanner"}},
      // The last level of the duty: home, and the index stays.
      {1, 4, 5, 4, 4, 4, "MainMenu", {"HideTopLeftBanner", "HideBottomLeftBanner"}},
      {2, 4, 5, 4, 4, 4, "MainMenu", {"HideTopLeftBanner", "HideBottomLeftBanner"}},
      {3, 6, 7, 6, 6, 6, "MainMenu", {"HideTopLeftBanner", "HideBottomLeftBanner"}},
      // No duty: only the click, the volume and the bottom banner.
      {0, 1, 5, 1, 1, 1, "CareerGamePlay", {"HideBottomLeftBanner"}},
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
    test::CareerWorld world;
    world.options.mode = c.mode;
    world.options.trafficLevel = world.options.forestLevel = world.options.villageLevel = c.level;
    world.options.listSize = c.listSize;
    world.load();
    world.w.rt.setMasterVolume(0);
    world.w.ads.calls.clear();
    world.w.trace.clear();
    world.career().next();
    EXPECT_EQ(world.w.count("play", "click"), 1u);
    EXPECT_EQ(world.w.rt.masterVolume(), 1);
    EXPECT_EQ(CityLevelSelect::Trafficlevel, c.traffic);
    EXPECT_EQ(CityLevelSelect::ForestLevel, c.forest);
    EXPECT_EQ(CityLevelSelect::VillageLevel, c.village);
    EXPECT_EQ(world.w.ads.calls, c.ads);
    world.w.frames(1);
    EXPECT_EQ(world.w.scene().name(), c.scene);
    EXPECT_EQ(world.w.count("scene_loaded"), c.mode == 0 ? 0u : 1u);
    EXPECT_EQ(world.w.count("setting"), 0u);
  }
}

TEST_F(CareerEndOfLevel, AfterNextTheReloadedScenePlaysTheFollowingLevel) {
  options.mode = 1;
  load();
  career().next();
  w.frames(2);
  EXPECT_TRUE(active("TrafficLevels[1]"));
  EXPECT_FALSE(active("TrafficLevels[0]"));
  EXPECT_EQ(w.count("sequence_start", "cutscenelevel2"), 1u);
  EXPECT_EQ(setting("mode"), 1);
}

TEST_F(CareerEndOfLevel, AfterNextInTheVillageTheReloadedSceneShowsTheFollowingVillageLevel) {
  options.mode = 3;
  options.villageLevel = 2;
  load();
  career().next();
  w.frames(2);
  EXPECT_TRUE(active("VillageLevels[3]"));
  EXPECT_FALSE(active("VillageLevels[2]"));
  EXPECT_TRUE(active("VillageMode"));
}

}  // namespace
}  // namespace patrol
