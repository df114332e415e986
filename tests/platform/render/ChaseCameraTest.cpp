#include "platform/render/ChaseCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Camera.h"
#include "platform/core/SightLine.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// A vehicle driven by the test (moved before each frame, as physics would) with the chase
// camera on a child, as the scenes have it.
struct ChaseFixture {
  test::TestWorld w;
  GameObject* vehicle = nullptr;
  GameObject* eye = nullptr;
  ChaseCamera* chase = nullptr;

  explicit ChaseFixture(double fps = 60) {
    w.fps = fps;
    w.addScene("S", [&](Scene& s) {
      vehicle = &s.createObject("Bike");
      vehicle->transform().localPosition = {10, 0.7f, -20};
      eye = &vehicle->addChild("MainCamera");
      eye->transform().localPosition = {0, 3, -7};
      chase = &eye->addComponent<ChaseCamera>();
    });
    w.load("S");
  }
  // Drives straight ahead at `speed` for `seconds`.
  void drive(float speed, float seconds) {
    double until = w.rt.time() + seconds;
    while (w.rt.time() < until - 1e-9) {
      float dt = static_cast<float>(1.0 / w.fps);
      Transform& t = vehicle->transform();
      t.localPosition += t.forward() * (speed * dt);
      w.frames(1);
    }
  }
  Vec3 eyePos() const { return eye->transform().position(); }
  // Where the camera rests behind the vehicle as it stands.
  Vec3 resting() const {
    const Transform& t = vehicle->transform();
    return t.position() - t.forward() * chase->distance + Vec3{0, chase->height, 0};
  }
};

void expectNear(Vec3 a, Vec3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(ChaseCamera, RestsBehindAndAboveItsTargetLookingAtIt) {
  ChaseFixture f;
  f.vehicle->transform().setLocalEuler({0, 90, 0});  // heading east
  f.w.frames(1);  // the first frame after enabling snaps, whatever the turn
  expectNear(f.eyePos(), Vec3{10 - 7, 3.7f, -20}, 1e-3f);
  // It looks east and down towards the point above the vehicle.
  Vec3 towards = (f.vehicle->transform().position() + Vec3{0, f.chase->lookHeight, 0} - f.eyePos())
                     .normalized();
  Vec3 forward = f.eye->transform().forward();
  EXPECT_NEAR(dot(forward, towards), 1.0f, 1e-4f);
  EXPECT_LT(forward.y, 0);
}

TEST(ChaseCamera, LagsBehindWhileDrivingAndCatchesUpAfterStopping) {
  ChaseFixture f;
  f.w.frames(1);
  f.drive(20, 2);
  // Driving at 20 m/s the camera trails further back than it rests, by about speed x lag.
  float trailing = f.resting().z - f.eyePos().z;
  EXPECT_NEAR(trailing, 20 * f.chase->lag, 0.05f);
  // Stopped, it closes in within a few lag times.
  f.drive(0, 1);
  expectNear(f.eyePos(), f.resting(), 0.01f);
}

TEST(ChaseCamera, SwingsRoundBehindATurnSlowerThanTheVehicleTurns) {
  ChaseFixture f;
  f.w.frames(1);
  f.vehicle->transform().setLocalEuler({0, 90, 0});
  f.w.frames(1);
  // One frame after a sudden quarter turn the camera is still mostly where it was...
  EXPECT_GT(std::fabs(f.eyePos().x - f.resting().x), 5);
  // ...and a second later it is behind the new heading.
  f.drive(0, 2.5f);
  expectNear(f.eyePos(), f.resting(), 0.05f);
}

TEST(ChaseCamera, FollowsTheSameWayAtAnyFrameRate) {
  // The same drive at 20 and at 144 frames a second: 15 m/s north for a second, then round a
  // bend of 30 m radius to the right. The camera is in the same place after the same game time.
  auto run = [](double fps) {
    ChaseFixture f(fps);
    f.w.frames(1);
    Vec3 start = f.vehicle->transform().position();
    double t0 = f.w.rt.time();
    while (f.w.rt.time() < t0 + 3 - 1e-9) {
      auto t = static_cast<float>(f.w.rt.time() + 1.0 / fps - t0);  // the coming frame's time
      float bend = std::max(t - 1, 0.0f) * 15 / 30;                 // radians turned so far
      Vec3 p = t < 1 ? start + Vec3{0, 0, 15 * t}
                     : start + Vec3{30 * (1 - std::cos(bend)), 0, 15 + 30 * std::sin(bend)};
      f.vehicle->transform().localPosition = p;
      f.vehicle->transform().setLocalEuler({0, radToDeg(bend), 0});
      f.w.frames(1);
    }
    return f.eyePos();
  };
  Vec3 slow = run(20), fast = run(144);
  expectNear(slow, fast, 0.1f);
}

TEST(ChaseCamera, StandsStillWhilePausedAndSnapsAfterAJump) {
  ChaseFixture f;
  f.w.frames(1);
  f.drive(20, 0.5f);
  Vec3 before = f.eyePos();
  f.w.rt.setTimeScale(0);
  f.w.frames(10);
  expectNear(f.eyePos(), before, 1e-4f);
  f.w.rt.setTimeScale(1);
  // A reset puts the vehicle back 200 m away, turned round: the camera is there at once.
  f.vehicle->transform().localPosition = {-100, 0.7f, 150};
  f.vehicle->transform().setLocalEuler({0, 180, 0});
  f.w.frames(1);
  expectNear(f.eyePos(), f.resting(), 1e-3f);
}

TEST(ChaseCamera, SnapsWhenEnabledAgainAndNeverGoesBelowTheGround) {
  ChaseFixture f;
  f.w.frames(1);
  f.chase->setEnabledQuiet(false);
  f.vehicle->transform().localPosition += Vec3{0, 0, 5};  // a short move while it is off
  f.w.frames(1);
  f.chase->setEnabledQuiet(true);
  f.w.frames(1);
  expectNear(f.eyePos(), f.resting(), 1e-3f);
  // Nose up a steep bank the resting place would be under the road: it stays above it.
  f.chase->height = -2;
  f.chase->snap();
  EXPECT_NEAR(f.eyePos().y, f.chase->groundHeight + f.chase->clearance, 1e-4f);
}

TEST(ChaseCamera, TheViewWidensWithSpeedAndNarrowsAgainAtRest) {
  ChaseFixture f;
  Camera& camera = f.eye->addComponent<Camera>();
  camera.fieldOfView = 60;
  f.w.frames(1);
  EXPECT_FLOAT_EQ(camera.fieldOfView, 60);
  f.drive(30, 4);
  EXPECT_NEAR(camera.fieldOfView, 60 + f.chase->speedWidening, 0.3f);
  f.drive(45, 4);  // no wider past 30 m/s
  EXPECT_NEAR(camera.fieldOfView, 60 + f.chase->speedWidening, 1e-3f);
  f.drive(0, 6);
  EXPECT_NEAR(camera.fieldOfView, 60, 0.1f);
}

TEST(ChaseCamera, AViewSharedByTwoVehiclesFollowsTheActiveOneFromItsBearing) {
  // One shot for a motorbike and a car, only one of which is out: the view finds the active one
  // and, 90 degrees round from behind, stands on its right. With a gate to face, "behind" is
  // along the line from the vehicle to the gate, whichever way the vehicle points.
  test::TestWorld w;
  GameObject *bike = nullptr, *car = nullptr, *gate = nullptr, *eye = nullptr;
  ChaseCamera* chase = nullptr;
  w.addScene("S", [&](Scene& s) {
    bike = &s.createObject("Bike");
    bike->transform().localPosition = {0, 0.7f, 0};
    car = &s.createObject("Car");
    car->transform().localPosition = {50, 0.7f, 50};
    car->transform().setLocalEuler({0, 60, 0});  // stopped askew, still turning in
    gate = &s.createObject("Gate");
    gate->transform().localPosition = {50, 0, 70};  // due north of the car
    eye = &s.createObject("EntryShot");
    auto& chooser = eye->addComponent<ChaseTargets>();
    chooser.vehicles.resize(2);
    chooser.vehicles.at(0).bind(bike);
    chooser.vehicles.at(1).bind(car);
    chooser.facing.resize(1);
    chooser.facing.at(0).bind(gate);
    chase = &eye->addComponent<ChaseCamera>();
    chase->target.bind(bike);
    chase->bearing = 90;
  });
  w.load("S");
  bike->setActive(false);  // the forest duty: the car is out
  w.frames(1);
  EXPECT_EQ(chase->targetObject(), car);
  expectNear(eye->transform().position(), Vec3{57, 3.7f, 50}, 1e-3f);
  // The traffic duty, no gate in its world, the shot shown afresh: the motorbike, heading
  // east, seen from its right (south).
  car->setActive(false);
  gate->setActive(false);
  bike->setActive(true);
  bike->transform().setLocalEuler({0, 90, 0});
  eye->setActive(false);
  eye->setActive(true);
  w.frames(1);
  expectNear(eye->transform().position(), Vec3{0, 3.7f, -7}, 1e-3f);
}

// A wall across the world at z = `wallZ`, as the physics would report it.
struct Wall final : SightLine {
  float wallZ = 0;
  std::optional<Vec3> firstBlock(Vec3 from, Vec3 to, const GameObject*) const override {
    if ((from.z - wallZ) * (to.z - wallZ) > 0) return std::nullopt;
    float t = (wallZ - from.z) / (to.z - from.z);
    return from + (to - from) * t;
  }
};

TEST(ChaseCamera, ComesInFrontOfAWallBetweenItAndTheTarget) {
  ChaseFixture f;
  Wall wall;
  f.w.rt.setService<SightLine>(&wall);
  wall.wallZ = -40;  // far behind: the camera rests where it would
  f.w.frames(1);
  expectNear(f.eyePos(), f.resting(), 1e-3f);
  wall.wallZ = -24;  // 4 m behind the bike, nearer than the camera's 7 m
  f.w.frames(1);
  EXPECT_GT(f.eyePos().z, -24);
  EXPECT_LT(f.eyePos().z, -20);
  f.w.rt.setService<SightLine>(nullptr);
}

}  // namespace
}  // namespace patrol
