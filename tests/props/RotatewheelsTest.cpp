/*
 * Checks that four wheels spin about their own axles by speed times game time, in degrees. The
 * fixture binds the wheels by name and gives the front pair a steering angle; tests set the speed,
 * let time pass and compare each wheel with expected(), which adds the spin to its starting
 * rotation. Pausing, disabling, a wheel bound twice and an empty slot are covered too.
 */
#include "props/Rotatewheels.h"

#include <gtest/gtest.h>

#include "platform/core/Runtime.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

struct RotatewheelsSpin : ::testing::Test {
  test::TestWorld w;
  Rotatewheels* spinner = nullptr;
  static constexpr const char* kWheels[] = {"FL", "BL", "FR", "BR"};

  void SetUp() override {
    w.addScene("Road", [this](Scene& s) {
      GameObject& car = s.createObject("Car");
      spinner = &car.addComponent<Rotatewheels>();
      test::BindOptions options;
      options.activeObjects = true;
      test::bindSlotsByName(*spinner, car, w.registry, options);
      // The front wheels are steered: their spin is about their own axle.
      for (const char* front : {"FL", "FR"})
        car.findChild(front)->transform().setLocalEuler({0, 30, 0});
    });
    w.load("Road");
  }
  Quat rotation(const char* wheel) { return w.object(wheel).transform().localRotation; }
  static Quat expected(const char* wheel, float spin) {
    Quat start = std::string(wheel)[0] == 'F' ? Quat::euler({0, 30, 0}) : Quat{};
    // The spin is on the right, so it is applied in the wheel's own frame, after the steering. The
    // other way round, a steered wheel would turn about the car's axis.
    return start * Quat::euler({spin, 0, 0});
  }
  static void expectNear(Quat a, Quat b, const char* wheel) {
    // q and -q are the same rotation.
    float d = std::abs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    // For unit quaternions this is the cosine of half the angle between them, so the tolerance
    // allows about half a degree.
    EXPECT_NEAR(d, 1.0f, 1e-5f) << wheel;
  }
};

TEST_F(RotatewheelsSpin, EachWheelTurnsAboutItsOwnAxleBySpeedTimesGameTime) {
  struct Case {
    float speed;
    float afterOneSecond;
  };
  for (Case c : {Case{45, 45}, Case{-45, -45}, Case{0, 0}}) {
    for (const char* wheel : kWheels) {
      Transform& t = w.object(wheel).transform();
      // Back to the start for each speed; otherwise the spin of one case would add to the next.
      t.localRotation = expected(wheel, 0);
    }
    spinner->speed = c.speed;
    w.seconds(1);
    for (const char* wheel : kWheels)
      expectNear(rotation(wheel), expected(wheel, c.afterOneSecond), wheel);
  }
}

TEST_F(RotatewheelsSpin, PausedWheelsStandStillAndTurnOnAfterResume) {
  spinner->speed = 90;
  w.seconds(0.5);
  w.rt.setTimeScale(0);
  Quat paused = rotation("BL");
  w.seconds(2);
  EXPECT_EQ(rotation("BL"), paused);
  w.rt.setTimeScale(1);
  w.seconds(0.5);
  // Half a second at 90 on either side of the pause gives 45 + 45; the two paused seconds add
  // nothing.
  expectNear(rotation("BL"), expected("BL", 90), "BL");
}

TEST_F(RotatewheelsSpin, DisablingFreezesTheWheelsAndEnablingResumesFromThere) {
  spinner->speed = 90;
  w.seconds(0.5);
  spinner->setEnabled(false);
  Quat frozen = rotation("FR");
  w.seconds(1);
  EXPECT_EQ(rotation("FR"), frozen);
  spinner->setEnabled(true);
  w.seconds(0.5);
  expectNear(rotation("FR"), expected("FR", 90), "FR");
}

TEST_F(RotatewheelsSpin, AWheelInTwoSlotsTurnsTwiceAndAMissingOneStopsTheRest) {
  spinner->speed = 45;
  // The wheel named FR is now in no slot, so it must stay at its starting angle, while FL gets 45
  // from each of its two slots.
  spinner->FR.bind(&w.object("FL"));  // the front-left wheel, bound twice
  w.seconds(1);
  expectNear(rotation("FL"), expected("FL", 90), "FL");
  expectNear(rotation("BL"), expected("BL", 45), "BL");
  expectNear(rotation("FR"), expected("FR", 0), "FR");

  // Unbound in the middle: the wheels before it turn, the rest do not.
  Quat fl = rotation("FL"), br = rotation("BR");
  // FL is turned before the empty slot is reached; the step ends there, so BR after it stays
  // still.
  spinner->BL.bind(nullptr);
  w.frames(1);
  EXPECT_NE(rotation("FL"), fl);
  EXPECT_EQ(rotation("BR"), br);
}

}  // namespace
}  // namespace patrol
