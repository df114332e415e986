// Skip: from the opening, the call or the accept sequence straight to the drive, then the
// advert pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Camera.h"
#include "support/CareerFixture.h"

namespace patrol {
namespace {

using CareerSkip = test::CareerFixture;

// The shots and forest call panels skip clears, the three that could otherwise stand over the
// drive included.
const std::vector<std::string> kCleared{
    "Scene11Level1",
    "Scene111Level1",
    "Scene1111Level1",
    "Scene11111Level1",
    "Scene111111Level1",
    "Scene1Level2",
    "Scene2Level2",
    "Scene3Level2",
    "Scene4Level2",
    "Scene1Level3",
    "Scene2Level3",
    "Scene3Level3",
    "Scene4Level3",
    "Scene1Level4",
    "Scene2Level4",
    "Scene3Level4",
    "Scene4Level4",
    "Scene5Level4",
    "Scene2Level4D",
    "Scene1Level5",
    "Scene2Level5",
    "Scene111111Level1D5",
    "Scene011Level1F",
    "Scene1Level1F",
    "Scene2Level1F",
    "Scene3Level1F",
    "PoliceCalling1F",
    "Scene4Level2D1",
    "Scene1Level2F",
    "Scene2Level2F",
    "PoliceCalling2F",
    "Scene4Level2D2F",
    "Scene44Level12F",
    "Scene1Level3F",
    "Scene2Level3F",
    "PoliceCalling3F",
    "Scene4Level2D3F",
    "Scene44Level13F",
    "Scene1Level4F",
    "Scene2Level4F",
    "Scene3Level4F",
    "Scene4Level4F",
    "PoliceCalling4F",
    "Scene4Level2D4F",
    "Scene44Level14F",
    "Scene1Level5F",
    "Scene2Level5F",
    "PoliceCalling5F",
    "Scene4Level2D5F",
    "Scene44Level15F",
    // Traffic level 4's third opening shot and accept shot, forest level 1's second accept shot.
    "Scene5Level3D",
    "Scene111111Level1D",
    "Scene44Level1F",
    // The transition overlay, should skip catch it between two shots.
    "Transition",
};

// What skip leaves as it is.
const std::vector<std::string> kKept{
    "PoliceCalling",  "PoliceCalling2",   "PoliceCalling3", "PoliceCalling4",
    "PoliceCalling5", "TrafficLevels[0]", "BikePlayer",     "CityMode",
};

std::string endOf(const test::TestWorld& w, const std::string& sequence) {
  auto ends = w.trace.find("sequence_end", sequence);
  return ends.empty() ? "" : ends.back()->get("value");
}

TEST_F(CareerSkip, StopsOnlyTheControllersSequencesAndTheContactHandlersGoOn) {
  load();                     // traffic level 1: the opening runs
  career().yes1();            // an accept sequence beside it, also the controller's
  enter("CompleteTraffic1");  // a finale, owned by the contact handler
  enter("fail");
  ASSERT_EQ(handler().runningSequences(), 2u);

  career().skip();
  EXPECT_EQ(endOf(w, "cutscenelevel1"), "stopped");
  EXPECT_EQ(endOf(w, "Yes1"), "stopped");
  EXPECT_EQ(handler().runningSequences(), 2u);
  EXPECT_EQ(career().runningSequences(), 1u);  // the advert pause it starts
  w.seconds(1.1);
  EXPECT_TRUE(active("Fail"));  // the handler's fail went on to its panel
  EXPECT_EQ(endOf(w, "CompleteTraffic1"), "");
}

TEST_F(CareerSkip, ClearsTheShotsForestCallsAndTransitionAndLeavesTrafficCallsAndLevel) {
  load();
  for (const auto& name : kCleared)
    w.object(name).setActiveQuiet(true);
  for (const auto& name : kKept)
    w.object(name).setActiveQuiet(true);
  career().skip();
  for (const auto& name : kCleared)
    EXPECT_FALSE(active(name)) << name;
  for (const auto& name : kKept)
    EXPECT_TRUE(active(name)) << name;
}

TEST_F(CareerSkip, ASkipDuringATransitionTakesTheOverlayDownForTheDrive) {
  load();
  w.untilTime(11 + 1);  // the first shot has played; the overlay is up for its 2 s
  ASSERT_TRUE(active("Transition"));
  career().skip();
  EXPECT_FALSE(active("Transition"));
  w.seconds(5);
  EXPECT_FALSE(active("Transition"));
  EXPECT_FALSE(active("Scene111Level1"));  // the stopped opening shows no next shot either
}

TEST_F(CareerSkip, ATrafficCallShowingStaysAndCanStillBeAnswered) {
  load();
  w.untilTime(11 + 2 + 12.5 + 2 + 15 + 2 + 18 + 2 + 0.1);  // the opening ends on the call
  ASSERT_TRUE(active("PoliceCalling"));
  career().skip();
  EXPECT_TRUE(active("PoliceCalling"));
  career().yes1();
  EXPECT_FALSE(active("PoliceCalling"));
  EXPECT_TRUE(active("Scene111111Level1"));
}

TEST_F(CareerSkip, DrivingStartsWithTheCameraTheDutysControlsAndNoSkipButton) {
  struct Case {
    int mode;
    bool bikeUi, carUi;
  };
  for (Case c :
       {Case{1, true, false}, Case{2, false, true}, Case{3, false, true}, Case{0, false, false}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    test::CareerWorld world;
    world.options.mode = c.mode;
    world.load();
    world.w.object("MainCamera").component<Camera>().setEnabledQuiet(false);
    world.w.object("Skip").setActiveQuiet(true);
    world.career().skip();
    EXPECT_TRUE(world.w.object("MainCamera").component<Camera>().enabled());
    EXPECT_EQ(world.active("BikeUI"), c.bikeUi);
    EXPECT_EQ(world.active("CarUI"), c.carUi);
    EXPECT_FALSE(world.active("Skip"));
  }
}

TEST_F(CareerSkip, ShowsTheDogOnlyForAForestLevelIndexFromZeroToFour) {
  struct Case {
    int forestLevel;
    bool dog;
  };
  for (Case c : {Case{-1, false}, Case{0, true}, Case{4, true}, Case{5, false}, Case{-100, false},
                 Case{1000, false}}) {
    SCOPED_TRACE("ForestLevel " + std::to_string(c.forestLevel));
    test::CareerWorld world;
    world.options.mode = 2;
    world.options.forestLevel = c.forestLevel;
    world.load();
    world.w.object("Dog").setActiveQuiet(!c.dog);  // so the skip has to change it
    world.career().skip();
    EXPECT_EQ(world.active("Dog"), c.dog);
  }
}

TEST_F(CareerSkip, TheAdvertPauseShowsTheNoticeAsksForTheInterstitialAndTakesTheNoticeDown) {
  load();
  career().skip();
  const double skippedAt = w.rt.time();
  EXPECT_TRUE(active("AdvertizementPanel"));
  EXPECT_EQ(w.ads.interstitials, 0);
  w.untilTime(skippedAt + 2.95);
  EXPECT_EQ(w.ads.interstitials, 0);
  w.untilTime(skippedAt + 3.02);
  EXPECT_EQ(w.ads.interstitials, 1);
  w.untilTime(skippedAt + 3.25);
  EXPECT_TRUE(active("AdvertizementPanel"));
  w.untilTime(skippedAt + 3.35);
  EXPECT_FALSE(active("AdvertizementPanel"));
}

TEST_F(CareerSkip, PausingDuringTheAdvertPauseHoldsTheNoticeUntilResumePlusTheRest) {
  load();
  career().skip();
  const double skippedAt = w.rt.time();
  w.seconds(1);
  career().pause();
  w.seconds(20);
  EXPECT_TRUE(active("AdvertizementPanel"));
  EXPECT_EQ(w.ads.interstitials, 0);
  career().resume();
  w.seconds(1.9);
  EXPECT_EQ(w.ads.interstitials, 0);
  w.seconds(0.15);
  EXPECT_EQ(w.ads.interstitials, 1);
  // Three seconds of game time passed between the skip and the interstitial.
  double askedAt = 0;
  for (const TraceRecord* r : w.trace.find("ad"))
    if (r->get("operation") == "ShowInterstitial") askedAt = r->time;
  EXPECT_NEAR(askedAt - skippedAt, 3, 1.0 / 60 + 1e-9);
}

}  // namespace
}  // namespace patrol
