/*
 * Runs the police bike and car through simulated physics in small scenes and reads back their
 * pose, speed and wheel contact. The fixtures build a scene, load it and let half a second pass
 * before a test takes over; a test then sets the vehicle's input, which stays in force until
 * changed, and advances the world by frames or seconds. Around the driving sit checks of resets to
 * a checkpoint, of exact repeatability, and of the touch steering schemes, siren and horn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/paths/PathFollower.h"
#include "platform/physics/PhysicsKit.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/ResetFacing.h"
#include "vehicles/PoliceSiren.h"

namespace patrol {
namespace {

using test::logOf;

float headingDegrees(const Transform& t) {
  Vec3 f = t.forward();
  // With x before z, 0 faces +z, 90 faces +x and -90 faces -x. The result wraps at 180, so a long
  // right turn can come out negative.
  return radToDeg(std::atan2(f.x, f.z));
}

struct VehicleBike : ::testing::Test {
  test::PhysicsTestWorld pw;
  test::TestWorld& w = pw.w;
  // Null until build() has loaded the scene.
  PoliceBike* bike = nullptr;

  void build(std::function<void(Scene&)> extra = {}) {
    w.addScene("City", [this, extra](Scene& s) {
      test::makeRoad(s);
      bike = &test::makeBike(s);
      if (extra) extra(s);
    });
    // Loaded before build() returns, so an `extra` that captures a test's locals by reference
    // finds them still alive.
    w.load("City");
    w.seconds(0.5);
  }
};

TEST_F(VehicleBike, StaysUprightAndLeansIntoATurn) {
  build();
  bike->input.throttle = 1;
  bike->input.steer = 1;
  float lowestUp = 1, mostLean = 0;
  for (int i = 0; i < 300; ++i) {
    w.frames(1);
    // The worst value over the run is kept, since a wobble that rights itself would not show at
    // the end.
    lowestUp = std::min(lowestUp, bike->transform().up().y);
    mostLean = std::max(mostLean, bike->leanAngle());
  }
  // up().y is the cosine of the tilt, so 0.9999 allows about 0.8 degrees. The lean checked next is
  // over 10, so it is held apart from the body's own rotation.
  EXPECT_GT(lowestUp, 0.9999f);
  EXPECT_GT(mostLean, 10);  // into the right-hand turn
  EXPECT_LE(mostLean, bike->maxLean);
  // The size alone is compared because the heading may have wrapped past 180 to a negative value.
  EXPECT_GT(std::fabs(headingDegrees(bike->transform())), 45);  // it did turn
  EXPECT_EQ(bike->groundedWheels(), 2);

  // Straight again: the lean is drawn back to upright.
  bike->input.steer = 0;
  w.seconds(2);
  EXPECT_NEAR(bike->leanAngle(), 0, 2);
}

TEST_F(VehicleBike, StaysUprightAfterRidingIntoAWall) {
  build([](Scene& s) { test::makeBox(s, "Wall", {0, 1.5f, 25}, {60, 3, 1}).isStatic = true; });
  bike->input.throttle = 1;
  bike->input.steer = 0.1f;  // a glancing blow
  float lowestUp = 1;
  for (int i = 0; i < 360; ++i) {
    w.frames(1);
    lowestUp = std::min(lowestUp, bike->transform().up().y);
  }
  // The throttle stays open against the wall, yet the hit is logged only once.
  EXPECT_EQ(logOf(bike->gameObject()).count("hit Wall"), 1u);
  EXPECT_GT(lowestUp, 0.9999f);
  EXPECT_LT(bike->transform().position().z, 24.5f);  // stopped by the wall, not through it
}

TEST_F(VehicleBike, ResetPutsItBackOnTheRoadUprightAtTheLastCheckpoint) {
  GameObject* checkpoint = nullptr;
  build([&](Scene& s) {
    checkpoint = &s.createObject("CheckPoint");
    checkpoint->transform().localPosition = {5, 1, 40};
    checkpoint->transform().setLocalEuler({0, 90, 0});
  });
  bike->setResetPoint(*checkpoint);
  bike->input.throttle = 1;
  w.seconds(2);
  // Knocked about: tipped over and flung into the air.
  bike->transform().setPosition({60, 7, 150});
  bike->transform().setRotation(Quat::euler({70, 10, 30}));
  // Reset while the bike is tipped, airborne and still under throttle: position and heading must
  // come from the checkpoint, and none of the tilt may remain.
  bike->resetToLastPoint();
  // Without this the throttle would drive the bike off the spot during the wait below.
  bike->input = {};
  EXPECT_NEAR(bike->transform().position().x, 5, 1e-4);
  EXPECT_NEAR(bike->transform().position().z, 40, 1e-4);
  EXPECT_NEAR(headingDegrees(bike->transform()), 90, 0.01);
  EXPECT_NEAR(bike->transform().up().y, 1, 1e-5);
  // The pose was checked before any frame ran; now the bike has time to come down on its wheels.
  w.seconds(1.5);
  EXPECT_EQ(bike->groundedWheels(), 2);
  EXPECT_NEAR(bike->transform().position().x, 5, 0.05);
  EXPECT_NEAR(bike->transform().position().z, 40, 0.05);
  // The checkpoint is at height 1, so this range shows that the bike rests on the road and does
  // not hang at the checkpoint's height.
  EXPECT_GT(bike->transform().position().y, 0.2f);
  EXPECT_LT(bike->transform().position().y, 0.7f);
  // The speed gained in two seconds of throttle must not outlive the reset.
  EXPECT_LT(bike->gameObject().getComponent<Rigidbody>()->velocity.length(), 0.05f);
}

// Marks a volume as a checkpoint for the vehicle, as the game's checkpoints do by their kind.
class Gate : public Component {
 public:
  PATROL_COMPONENT(Gate)
};

TEST_F(VehicleBike, PassingACheckpointMakesItTheResetPoint) {
  GameObject* gate = nullptr;
  build([&](Scene& s) {
    gate = &test::makeBox(s, "T1CP2", {0, 1, 20}, {8, 3, 1}, true).gameObject();
    gate->addComponent<Gate>();
    test::makeBox(s, "Hydrant", {0, 1, 30}, {8, 3, 1}, true);  // a volume, not a checkpoint
  });
  bike->resetKind = "Gate";
  bike->input.throttle = 1;
  w.seconds(5);
  // Past 40 the bike has gone through the gate at 20 and the hydrant at 30. The hydrant came
  // later, so a reset point still at the gate proves it was ignored.
  ASSERT_GT(bike->transform().position().z, 40);
  EXPECT_EQ(bike->resetPosition(), gate->transform().position());
  bike->resetToLastPoint();
  EXPECT_NEAR(bike->transform().position().z, 20, 1e-4);
}

// A checkpoint at a corner faces the way the rider came in; put back there, the bike faces the
// way on, towards the next checkpoint.
TEST_F(VehicleBike, ResetAtACheckpointThatSaysWhereTheRouteGoesFacesThatWay) {
  GameObject *corner = nullptr, *next = nullptr;
  build([&](Scene& s) {
    corner = &s.createObject("T1CP2");
    corner->transform().localPosition = {0, 1, 40};  // reached going north (+z)
    next = &s.createObject("T1CP3");
    next->transform().localPosition = {-60, 1, 40};  // the route turns west
    corner->addComponent<ResetFacing>().toward.bind(next);
  });
  bike->setResetPoint(*corner);
  bike->resetToLastPoint();
  // From (0, 40) to (-60, 40) the way on is straight along -x, hence -90, although the corner
  // itself faces 0.
  EXPECT_NEAR(headingDegrees(bike->transform()), -90, 0.01);
  next->transform().localPosition = {0, 1, 40};  // on the spot itself: its own facing stands
  // Set again after the move, so the check does not depend on when the facing is worked out.
  bike->setResetPoint(*corner);
  bike->resetToLastPoint();
  EXPECT_NEAR(headingDegrees(bike->transform()), 0, 0.01);
}

TEST_F(VehicleBike, TheResetKeyOfTheInputServiceWorksOnPress) {
  build();
  VehicleInput shared;
  // The bike's own input is left alone here: it moves because it reads this shared one.
  w.rt.setService<VehicleInput>(&shared);
  shared.throttle = 1;
  w.seconds(2);
  EXPECT_GT(bike->transform().position().z, 5);
  shared = {};
  shared.reset = true;
  w.frames(1);
  // No checkpoint was passed, so the reset goes back to where the bike started.
  EXPECT_NEAR(bike->transform().position().z, 0, 1e-3);
  // The runtime belongs to the fixture and outlives `shared`, so the pointer is withdrawn before
  // the local goes.
  w.rt.setService<VehicleInput>(nullptr);
}

struct VehicleCar : ::testing::Test {
  test::PhysicsTestWorld pw;
  PoliceCar* car = nullptr;
  void SetUp() override {
    pw.w.addScene("Forest", [this](Scene& s) {
      test::makeRoad(s);
      car = &test::makeCar(s);
    });
    pw.w.load("Forest");
    pw.w.seconds(0.5);
  }
};

TEST_F(VehicleCar, DrivesBrakesThenReversesAndStaysPutWhenLeftAlone) {
  EXPECT_EQ(car->groundedWheels(), 4);
  // Taken after the settling time in SetUp, so it is the height of the car resting on its wheels.
  float restY = car->transform().position().y;
  car->input.throttle = 1;
  pw.w.seconds(3);
  EXPECT_GT(car->forwardSpeed(), 15);
  EXPECT_NEAR(car->transform().position().x, 0, 0.05);  // straight ahead
  EXPECT_NEAR(car->transform().position().y, restY, 0.05);

  car->input = {};
  car->input.brake = 1;
  pw.w.seconds(2.5);
  // One held brake does both jobs: it takes off more than 15 of forward speed, then drives the car
  // backwards.
  EXPECT_LT(car->forwardSpeed(), 0);  // stopped, then backing up
  pw.w.seconds(2);
  EXPECT_LT(car->forwardSpeed(), -3);
  // Reverse has its own limit; the 0.1 allows for a small overshoot.
  EXPECT_GE(car->forwardSpeed(), -car->reverseSpeed - 0.1f);

  car->input = {};
  pw.w.seconds(5);
  // Five seconds without input let the car roll out first, so what is measured next is creep at
  // rest, not coasting.
  float parkedZ = car->transform().position().z;
  pw.w.seconds(2);
  EXPECT_NEAR(car->transform().position().z, parkedZ, 0.01);
}

TEST_F(VehicleCar, SteeringRightTurnsItRightAndItKeepsItsWheelsOnTheRoad) {
  car->input.throttle = 0.6f;
  car->input.steer = 1;
  float lowestUp = 1;
  // Kept short so that the heading stays well below 180, where it would wrap and break the range
  // check.
  for (int i = 0; i < 90; ++i) {
    pw.w.frames(1);
    lowestUp = std::min(lowestUp, car->transform().up().y);
  }
  EXPECT_GT(car->transform().position().x, 0.5f);
  EXPECT_GT(headingDegrees(car->transform()), 20);
  EXPECT_LT(headingDegrees(car->transform()), 120);
  // About 18 degrees of tilt, far looser than for the bike, as the car's body may roll in a turn.
  EXPECT_GT(lowestUp, 0.95f);
  EXPECT_GT(car->steerAngle(), 5);
}

// One drive, scripted by frame number, with a traffic car and a crate in the way.
std::vector<Vec3> driveOnce(int frames) {
  // Each call has a world of its own, so nothing can carry over from one run to the next.
  test::PhysicsTestWorld pw;
  PoliceCar* car = nullptr;
  GameObject* crate = nullptr;
  GameObject* traffic = nullptr;
  pw.w.addScene("Forest", [&](Scene& s) {
    test::makeRoad(s);
    car = &test::makeCar(s);
    crate = &test::makeBox(s, "Crate", {1, 0.5f, 30}, {1, 1, 1}).gameObject();
    test::addBody(*crate, 40);
    GameObject& loop = s.createObject("Loop");
    auto& path = loop.addComponent<Path>();
    path.points = {{-20, 0.8f, 20}, {20, 0.8f, 20}, {20, 0.8f, 60}, {-20, 0.8f, 60}};
    path.closed = path.smooth = true;
    traffic = &s.createObject("Traffic");
    // Kinematic: the path follower moves it, and collisions with the car do not push it off its
    // route.
    test::addBody(*traffic, 1000).isKinematic = true;
    traffic->addComponent<BoxCollider>().size = {1.8f, 1.4f, 4};
    auto& follower = traffic->addComponent<PathFollower>();
    follower.path.bind(&loop);
    follower.speed = 7;
  });
  pw.w.load("Forest");
  for (int f = 0; f < frames; ++f) {
    // Integer division makes blocks of 240 frames in a cycle of 720: frames 0 to 479 have
    // throttle, 480 to 719 brake instead.
    car->input.throttle = (f / 240) % 3 == 2 ? 0.0f : 0.8f;
    car->input.brake = (f / 240) % 3 == 2 ? 0.5f : 0.0f;
    // One full swing left and right takes about 942 frames, out of step with the 720 of the pedals
    // and the 900 of the handbrake, so the mix of inputs keeps changing.
    car->input.steer = std::sin(static_cast<float>(f) / 150.0f) * 0.7f;
    // On for the last 49 frames of every 900, from 851 to 899.
    car->input.handbrake = f % 900 > 850;
    pw.w.frames(1);
  }
  // The car's position must stay first: the caller measures the distance driven from it.
  return {car->transform().position(), car->transform().forward(), crate->transform().position(),
          traffic->transform().position()};
}

TEST(VehicleDeterminism, TwoRunsOfTheSameDrivingGiveIdenticalPositionsAfter10000Frames) {
  std::vector<Vec3> first = driveOnce(10000);
  std::vector<Vec3> second = driveOnce(10000);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Compared exactly, with no tolerance: a difference in the last bit early on would grow with
    // each collision, so near enough is not repeatable.
    EXPECT_EQ(first[i].x, second[i].x) << i;
    EXPECT_EQ(first[i].y, second[i].y) << i;
    EXPECT_EQ(first[i].z, second[i].z) << i;
  }
  // Two cars that never moved would also agree, so the run must have left the start.
  EXPECT_GT((first[0] - Vec3{0, 0.55f, 0}).length(), 10);  // it went somewhere
}

TEST(VehicleControlScheme, TouchInputMapsToSteeringByTheChosenScheme) {
  test::TestWorld w;
  w.addScene("Menu", [](Scene& s) { s.createObject("controls").addComponent<ControlScheme>(); });
  w.load("Menu");
  auto& scheme = w.object("controls").component<ControlScheme>();
  struct Case {
    int scheme;
    TouchSteering touch;
    float steer;
  };
  // The touch fields are left button, right button and wheel degrees. A wheel at 90 gives half
  // steer, -400 is held at full left, and both buttons together cancel out.
  const Case cases[] = {
      {ControlScheme::kButtons, {true, false, 0}, -1},
      {ControlScheme::kButtons, {false, true, 90}, 1},  // the wheel is not shown: ignored
      {ControlScheme::kButtons, {true, true, 0}, 0},
      {ControlScheme::kButtons, {false, false, 0}, 0},
      {ControlScheme::kSteeringWheel, {false, false, 90}, 0.5f},
      {ControlScheme::kSteeringWheel, {false, false, -400}, -1},
      {ControlScheme::kSteeringWheel, {true, false, 0}, 0},  // buttons are not shown: ignored
      {1, {false, true, 90}, 1},  // a scheme the game does not know: buttons
  };
  for (const Case& c : cases) {
    // The same component is switched from case to case, so nothing of the previous scheme may
    // linger.
    scheme.SetControlScheme(c.scheme);
    EXPECT_FLOAT_EQ(scheme.steerFromTouch(c.touch), c.steer)
        << "scheme " << c.scheme << " wheel " << c.touch.wheelDegrees;
  }
}

TEST(VehicleSiren, LightsTakeTurnsWhileOnAndTheSoundFollowsTheSwitch) {
  test::TestWorld w;
  PoliceSiren* siren = nullptr;
  AudioSource* wail = nullptr;
  w.addScene("Street", [&](Scene& s) {
    GameObject& car = s.createObject("Siren");
    siren = &car.addComponent<PoliceSiren>();
    wail = &car.addComponent<AudioSource>();
    siren->sound.bind(wail);
  });
  w.load("Street");
  EXPECT_EQ(siren->light(), PoliceSiren::Light::Off);
  siren->SetSiren(true);
  EXPECT_TRUE(wail->isPlaying());
  EXPECT_EQ(siren->light(), PoliceSiren::Light::Red);
  // Red comes first when the siren is switched on; 0.3 s later the turn has passed to blue.
  w.untilTime(w.rt.time() + 0.3);
  EXPECT_EQ(siren->light(), PoliceSiren::Light::Blue);
  siren->SetSiren(false);
  EXPECT_FALSE(wail->isPlaying());
  EXPECT_EQ(siren->light(), PoliceSiren::Light::Off);
  // One log entry for switching on and one for switching off.
  EXPECT_EQ(w.count("siren", "Siren"), 2u);
}

TEST_F(VehicleCar, TheHornSoundsWhileHeld) {
  auto& horn = car->gameObject().addComponent<AudioSource>();
  car->hornSound.bind(&horn);
  car->input.horn = true;
  pw.w.frames(1);
  EXPECT_TRUE(car->hornOn());
  EXPECT_TRUE(horn.isPlaying());
  car->input.horn = false;
  // The horn follows the input as frames run, so the release needs a frame before it is heard.
  pw.w.frames(1);
  EXPECT_FALSE(horn.isPlaying());
}

}  // namespace
}  // namespace patrol

namespace patrol {
namespace {

TEST(VehicleControlScheme, TheChoiceOutlastsScenesAndRuns) {
  auto settings = std::make_unique<MemorySettings>();
  // Taken before the move below; the runtime then owns the store, and this pointer is good for as
  // long as `rt` lives.
  MemorySettings* store = settings.get();
  Runtime rt;
  rt.setSettingsStore(std::move(settings));
  rt.addScene("Menu", [](Scene& s) { s.createObject("Controls").addComponent<ControlScheme>(); });
  rt.addScene("Drive", [](Scene& s) { s.createObject("Controls").addComponent<ControlScheme>(); });
  rt.loadSceneNow("Menu");
  // Nothing has been saved yet, so this is the default.
  EXPECT_EQ(rt.find("Controls")->component<ControlScheme>().scheme(), ControlScheme::kButtons);
  rt.find("Controls")->component<ControlScheme>().SetControlScheme(ControlScheme::kSteeringWheel);
  rt.loadSceneNow("Drive");
  // This is the Drive scene's own component, never told of the choice, so it must have got it from
  // outside the Menu scene.
  EXPECT_EQ(rt.find("Controls")->component<ControlScheme>().scheme(),
            ControlScheme::kSteeringWheel);
  // The value also reached the store, which is what a later run would read.
  EXPECT_EQ(store->getInt(ControlScheme::kSettingKey), ControlScheme::kSteeringWheel);
}

}  // namespace
}  // namespace patrol
