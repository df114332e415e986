/*
 * Drives a car along a path at 10 m/s and checks its distance, position and heading after known
 * times. Each test first calls build, which makes the road and the car and loads the scene; only
 * then are the follower and path pointers set. Expected values follow from speed times time, with
 * tolerances that mostly allow for a frame or so of travel, about 0.17 m.
 */
#include "platform/paths/PathFollower.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/TestWorld.h"

namespace patrol {
namespace {

// Measured in the ground plane from +z towards +x, so +z gives 0 and +x gives 90; the slope of the
// nose is left out.
float headingDegrees(const Transform& t) {
  Vec3 f = t.forward();
  return radToDeg(std::atan2(f.x, f.z));
}

// A traffic car on a designer's path, 10 m/s.
struct Town {
  test::TestWorld w;
  PathFollower* follower = nullptr;
  Path* path = nullptr;

  void build(std::vector<Vec3> points, bool loop = true, float startDistance = 0) {
    // The arguments are captured by copy, so the builder does not depend on build's parameters
    // still being alive when it runs.
    w.addScene("Town", [=, this](Scene& s) {
      GameObject& road = s.createObject("Road");
      path = &road.addComponent<Path>();
      path->points = points;
      GameObject& car = s.createObject("TrafficCar");
      follower = &car.addComponent<PathFollower>();
      follower->path.bind(&road);
      follower->speed = 10;
      follower->loop = loop;
      follower->startDistance = startDistance;
    });
    w.load("Town");
  }
  Vec3 at() { return follower->transform().position(); }
};

struct PathFollowerCar : ::testing::Test, Town {};

TEST_F(PathFollowerCar, PausedByItsSwitchItKeepsItsPlaceAndResumesFromThere) {
  build({{0, 0, 0}, {100, 0, 0}}, true, 30);
  w.frames(1);
  EXPECT_NEAR(at().x, 30, 0.2);  // placed at its start distance
  w.seconds(1);
  float before = follower->distance();
  EXPECT_NEAR(before, 40, 0.2);

  follower->setMovement(false);
  Vec3 stoppedAt = at();
  w.seconds(2);
  // Unlike setEnabled(false), the movement switch leaves the component enabled; it only stops the
  // distance from growing.
  EXPECT_TRUE(follower->enabled());
  EXPECT_FLOAT_EQ(follower->distance(), before);
  EXPECT_EQ(at(), stoppedAt);

  follower->setMovement(true);
  w.seconds(1);
  EXPECT_NEAR(follower->distance(), before + 10, 0.2);
  EXPECT_NEAR(at().x, before + 10, 0.2);
  EXPECT_EQ(w.count("movement", "TrafficCar"), 2u);
}

TEST_F(PathFollowerCar, DisabledItStopsForGood) {
  build({{0, 0, 0}, {100, 0, 0}});
  w.seconds(1);
  follower->setEnabled(false);
  Vec3 stoppedAt = at();
  float distance = follower->distance();
  w.seconds(3);
  EXPECT_EQ(at(), stoppedAt);
  EXPECT_FLOAT_EQ(follower->distance(), distance);
}

TEST_F(PathFollowerCar, FacesTheWayItGoesRoundCornersAndUpHills) {
  build({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {10, 5, 20}});
  w.untilTime(0.5);
  EXPECT_NEAR(headingDegrees(follower->transform()), 90, 1);  // along +x
  w.untilTime(1.5);
  EXPECT_NEAR(headingDegrees(follower->transform()), 0, 1);  // turned onto +z
  w.untilTime(2.5);
  // At 2.5 s the car is 25 m along, past the two 10 m legs. The last leg rises 5 over a length of
  // about 11.18, so forward.y is near 0.447.
  EXPECT_GT(follower->transform().forward().y, 0.4f);     // nose up the slope
  EXPECT_NEAR(follower->transform().right().y, 0, 1e-4);  // never rolled
}

TEST_F(PathFollowerCar, AtTheEndItStartsOverOrStopsAsSet) {
  struct Case {
    bool loop;
    float distance;
    bool finished;
  };
  // 12 s at 10 m/s is 120 m on a 100 m path: looping leaves 20 m into the second lap, stopping
  // holds the car at 100.
  for (Case c : {Case{true, 20, false}, Case{false, 100, true}}) {
    SCOPED_TRACE(c.loop ? "loop" : "stop");
    Town t;
    t.build({{0, 0, 0}, {100, 0, 0}}, c.loop);
    t.w.seconds(12);
    EXPECT_NEAR(t.follower->distance(), c.distance, 0.3);
    EXPECT_EQ(t.follower->finished(), c.finished);
    EXPECT_NEAR(t.at().x, c.distance, 0.3);
  }
}

TEST_F(PathFollowerCar, GoesRoundAClosedCurveWithoutAJump) {
  build({{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}});
  path->closed = true;
  path->smooth = true;
  float len = path->length();
  ASSERT_GT(len, 60);
  // On a closed path, distances past the length wrap round, so 1 m and one full lap plus 1 m must
  // be the same point.
  Vec3 a = path->pointAt(1), b = path->pointAt(len + 1);
  EXPECT_NEAR((a - b).length(), 0, 1e-3);
  Vec3 last = at();
  float longest = 0;
  for (int i = 0; i < 600; ++i) {  // ten seconds: round more than once
    w.frames(1);
    longest = std::max(longest, (at() - last).length());
    last = at();
    // Where a fresh look-up puts that distance, exactly (the follower remembers where it was).
    ASSERT_EQ(at(), path->pointAt(follower->distance())) << "frame " << i;
  }
  // A normal step is 10 / 60 = 0.17 m and the limit is 0.25 m, so a leap across the closing side
  // would show.
  EXPECT_LT(longest, 10.0f / 60 * 1.5f);
}

TEST_F(PathFollowerCar, FollowsThePathWhereverTheDesignerMovesIt) {
  build({{0, 0, 0}, {100, 0, 0}});
  w.seconds(1);
  path->transform().localPosition = {0, 0, 50};
  w.frames(1);
  EXPECT_NEAR(at().z, 50, 1e-3);
  // The points are replaced with no other call to the path or follower; the car was about 10 m
  // along x, so reaching x = 0 shows that the new points are in use.
  path->points = {{0, 0, 0}, {0, 0, 100}};
  w.frames(1);
  EXPECT_NEAR(at().x, 0, 1e-3);
  EXPECT_NEAR(headingDegrees(follower->transform()), 0, 1);
}

}  // namespace
}  // namespace patrol
