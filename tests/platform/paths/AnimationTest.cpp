/*
 * Plays keyframed rotations and positions on an object in a simulated world and compares the
 * transform with hand-worked values at chosen times. It covers pausing through the enabled switch,
 * holding the last key and looping.
 */
#include "platform/paths/Animation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestWorld.h"

namespace patrol {
namespace {

// A station barrier whose animation lifts its arm 80 degrees in 2 s.
struct AnimationBarrier : ::testing::Test {
  test::TestWorld w;
  Animation* anim = nullptr;
  void SetUp() override {
    w.addScene("Station", [this](Scene& s) {
      GameObject& arm = s.createObject("barrieranimator");
      anim = &arm.addComponent<Animation>();
      anim->times = {0, 2};
      anim->rotations = {{0, 0, 0}, {0, 0, 80}};
      anim->setEnabledQuiet(false);
    });
    w.load("Station");
  }
  float lift() { return anim->transform().localEuler().z; }
};

TEST_F(AnimationBarrier, PlaysOnlyWhileEnabledAndHoldsItsLastKeyframe) {
  w.seconds(1);
  EXPECT_NEAR(lift(), 0, 1e-3);
  anim->setEnabled(true);
  w.seconds(1);
  // Halfway through the 2 s lift; the tolerance allows about two frames, at 80 / 2 / 60 = 0.67
  // degrees each.
  EXPECT_NEAR(lift(), 40, 1.5);
  w.seconds(3);
  EXPECT_NEAR(lift(), 80, 1e-2);
  EXPECT_TRUE(anim->finished());
}

TEST_F(AnimationBarrier, DisabledItStopsWhereItStandsAndCarriesOnWhenEnabledAgain) {
  anim->setEnabled(true);
  w.seconds(0.5);
  anim->setEnabled(false);
  float held = lift();
  w.seconds(2);
  EXPECT_FLOAT_EQ(lift(), held);
  anim->setEnabled(true);
  w.seconds(0.5);
  // Half a second on each side of the pause makes 1 s of playing; had the 2 s pause counted, the
  // arm would already be at 80.
  EXPECT_NEAR(lift(), 40, 1.5);
}

TEST(AnimationGait, LoopsAndTurnsTheShortWayRound) {
  test::TestWorld w;
  Animation* anim = nullptr;
  w.addScene("Forest", [&](Scene& s) {
    anim = &s.createObject("tigerchild").addComponent<Animation>();
    anim->times = {0, 1};
    anim->rotations = {{0, 350, 0}, {0, 10, 0}};
    anim->positions = {{0, 0, 0}, {0, 0.2f, 0}};
    anim->loop = true;
  });
  w.load("Forest");
  w.untilTime(0.5);
  Vec3 f = anim->transform().forward();
  // From 350 to 10 is a 20 degree turn through 0; blending the raw numbers would give 180 halfway.
  EXPECT_NEAR(radToDeg(std::atan2(f.x, f.z)), 0, 1.5);  // through 0, not round the back
  w.untilTime(1.25);
  EXPECT_NEAR(anim->transform().localPosition.y, 0.05f, 0.01);  // a quarter into the next lap
  EXPECT_FALSE(anim->finished());
}

}  // namespace
}  // namespace patrol
