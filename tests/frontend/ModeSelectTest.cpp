/*
 * Checks what the mode selection's start changes and then its two ways out. CareerMode waits three
 * seconds behind a loading panel before PoliceMeeting, while modeback asks for MainMenu at once
 * and gets it when the frame ends. The fixture has already run the first frame, so each test
 * begins after the start.
 */
#include "frontend/ModeSelect.h"

#include <gtest/gtest.h>

#include "frontend/FrontendKit.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

struct ModeSelectScene : ::testing::Test {
  test::TestWorld w;
  ModeSelect* mode = nullptr;
  void SetUp() override {
    w.addScene("ModeSelect", [this](Scene& s) {
      GameObject& root = s.createObject("ModeSelect");
      mode = &root.addComponent<ModeSelect>();
      test::bindSlotsByName(*mode, root, w.registry);
    });
    w.addScene("PoliceMeeting", [](Scene&) {});
    w.addScene("MainMenu", [](Scene&) {});
    // Both begin at 0 to show what the start touches: the time scale must become 1, while the
    // volume must still be 0.
    w.rt.setTimeScale(0);
    w.rt.setMasterVolume(0);
    w.load("ModeSelect");
    w.frames(1);  // start
  }
};

TEST_F(ModeSelectScene, StartKeepsTheScreenAwakeAndRunsTheClockButLeavesTheVolume) {
  EXPECT_TRUE(w.rt.screenNeverSleeps());
  EXPECT_FLOAT_EQ(w.rt.timeScale(), 1);
  EXPECT_FLOAT_EQ(w.rt.masterVolume(), 0);
}

TEST_F(ModeSelectScene, CareerModeShowsTheLoadingPanelAndReachesTheStationThreeSecondsLater) {
  double t0 = w.rt.time();
  mode->CareerMode();
  EXPECT_EQ(w.count("play", "click"), 1u);
  EXPECT_TRUE(w.active("loadingpanel"));
  w.untilTime(t0 + 3 - 0.05);
  EXPECT_EQ(w.rt.activeScene().name, "ModeSelect");
  w.untilTime(t0 + 3 + 0.05);
  EXPECT_EQ(w.rt.activeScene().name, "PoliceMeeting");
  EXPECT_EQ(ModeSelect::modeno, 0);  // declared for the scene, never used
}

TEST_F(ModeSelectScene, BackReturnsToTheMenuWithFullVolumeAndTheTopBannerHidden) {
  mode->modeback();
  EXPECT_EQ(w.count("play", "click"), 1u);
  // The fixture muted the volume and the start left it so, which means that modeback itself raised
  // it to 1.
  EXPECT_FLOAT_EQ(w.rt.masterVolume(), 1);
  EXPECT_EQ(test::adCalls(w.trace), std::vector<std::string>{"HideTopBanner"});
  EXPECT_EQ(w.rt.activeScene().name, "ModeSelect");  // the load waits for the end of the frame
  w.frames(1);
  EXPECT_EQ(w.rt.activeScene().name, "MainMenu");
}

}  // namespace
}  // namespace patrol
