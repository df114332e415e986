/*
 * Loads a scene holding the Splace component and checks that it opens MainMenu at seven seconds,
 * leaving the time scale and the sleep setting as they were.
 */
#include "frontend/Splace.h"

#include <gtest/gtest.h>

#include "frontend/FrontendKit.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

TEST(Splash, HandsOverToTheMainMenuAfterSevenSecondsAndLeavesTheEngineValuesAlone) {
  test::TestWorld w;
  w.addScene("Splash", [](Scene& s) { s.createObject("Splash").addComponent<Splace>(); });
  w.addScene("MainMenu", [](Scene&) {});
  // Differs from the usual 1, so the check below would notice a reset.
  w.rt.setTimeScale(0.5f);
  w.load("Splash");

  w.untilTime(7 - 0.05);
  EXPECT_EQ(w.rt.activeScene().name, "Splash");
  w.untilTime(7 + 0.05);
  EXPECT_EQ(w.rt.activeScene().name, "MainMenu");
  EXPECT_NEAR(test::firstAt(w.trace, "scene_loaded", "name", "MainMenu"), 7, 0.04);
  EXPECT_FLOAT_EQ(w.rt.timeScale(), 0.5f);
  EXPECT_FALSE(w.rt.screenNeverSleeps());
}

}  // namespace
}  // namespace patrol
