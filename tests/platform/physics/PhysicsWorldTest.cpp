/*
 * Builds small scenes, lets the runtime step them, and checks what the physics did through
 * ContactLog events, body positions, raycasts and the test world's counts. The function given to
 * addScene fills pointers to the objects a test needs, and the tests use them only after load.
 * Times, speeds and box sizes belong together, so a change to one can move a contact outside the
 * span a test waits for. The tests cover trigger and collision notices, bodies driven along paths,
 * drag, and how colliders enter and leave the physics world.
 */
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/paths/PathFollower.h"
#include "platform/physics/PhysicsKit.h"

namespace patrol {
namespace {

using test::ContactLog;
using test::logOf;

// The car drives down the road at full throttle, straight ahead.
struct PhysicsTriggers : ::testing::Test {
  test::PhysicsTestWorld pw;
  test::TestWorld& w = pw.w;
  PoliceCar* car = nullptr;
  GameObject* volume = nullptr;

  // The extra scene step runs last, once the car and the volume exist. The scene is loaded before
  // build returns, so the lambdas passed in can capture a test's locals by reference. Throttle
  // waits until after load because car is null before it.
  void build(std::function<void(Scene&)> extra = {}) {
    w.addScene("Road", [this, extra](Scene& s) {
      test::makeRoad(s);
      car = &test::makeCar(s);
      // The volume reaches from z = 28 to 32 and the chassis is 4.2 m long, so the car touches it
      // from about z = 25.9 until about z = 34.1.
      volume = &test::makeBox(s, "Volume", {0, 1, 30}, {6, 4, 4}, true).gameObject();
      volume->addComponent<ContactLog>();
      if (extra) extra(s);
    });
    w.load("Road");
    car->input.throttle = 1;
  }
  ContactLog& carLog() { return logOf(car->gameObject()); }
};

TEST_F(PhysicsTriggers, DrivingThroughAVolumeGivesOneEntryAndOneExitToBothSides) {
  build();
  w.seconds(2);
  EXPECT_TRUE(carLog().events.empty());  // resting on its wheels touches nothing
  w.seconds(4);
  // At z = 40 the car's back is near 37.9, well clear of the volume, so the exit must have come by
  // now.
  ASSERT_GT(car->transform().position().z, 40);
  EXPECT_EQ(carLog().events, (std::vector<std::string>{"enter Volume", "exit Volume"}));
  EXPECT_EQ(logOf(*volume).events, (std::vector<std::string>{"enter Players", "exit Players"}));
  EXPECT_EQ(w.count("trigger_enter"), 2u);
  EXPECT_EQ(w.count("trigger_exit"), 2u);
}

TEST_F(PhysicsTriggers, AVolumeRemovedOnEntryGivesNoExit) {
  build();
  // The volume is destroyed from inside its own entry notice. The car must still get its entry,
  // and afterwards volume points to an object that is gone, so only the car's log is read.
  logOf(*volume).onEvent = [this](ContactLog&, const std::string& e) {
    if (e == "enter Players") w.rt.destroy(*volume);
  };
  w.seconds(6);
  EXPECT_EQ(carLog().events, (std::vector<std::string>{"enter Volume"}));
  EXPECT_EQ(w.count("trigger_exit"), 0u);
  EXPECT_EQ(w.rt.find("Volume"), nullptr);
}

TEST_F(PhysicsTriggers, AnObjectDeactivatedInsideGivesNoExitAndEntersAfreshWhereItStands) {
  build();
  car->input.throttle = 0;
  car->transform().localPosition = {0, 0.55f, 30};  // parked inside the volume
  w.seconds(1);
  ASSERT_EQ(carLog().events, (std::vector<std::string>{"enter Volume"}));
  volume->setActive(false);
  w.seconds(1);
  // Switching the volume off drops the contact without an exit, so switching it on again starts a
  // new one and the car gets a second entry.
  EXPECT_EQ(carLog().count("exit Volume"), 0u);
  volume->setActive(true);
  w.seconds(0.5);
  EXPECT_EQ(carLog().events, (std::vector<std::string>{"enter Volume", "enter Volume"}));

  // The car itself leaves and comes back where it was.
  Vec3 parked = car->transform().position();
  car->gameObject().setActive(false);
  w.seconds(1);
  EXPECT_EQ(car->transform().position(), parked);
  car->gameObject().setActive(true);
  w.seconds(0.5);
  EXPECT_EQ(logOf(*volume).events,
            (std::vector<std::string>{"enter Players", "enter Players", "enter Players"}));
  EXPECT_NEAR(car->transform().position().z, parked.z, 0.05);
  EXPECT_EQ(w.count("trigger_exit"), 0u);
}

TEST_F(PhysicsTriggers, AVolumeInsideAnotherReportsOnItsOwn) {
  GameObject* inner = nullptr;
  build([&](Scene& s) {
    inner = &test::makeBox(s, "Inner", {0, 1, 30}, {2, 2, 1}, true).gameObject();
  });
  volume->transform().localScale = {2, 1, 4};  // the outer volume: 12 x 4 x 16 m
  w.seconds(7);
  // The outer volume now ends at z = 38, so the car is clear of it past z = 40.1. The inner one,
  // from 29.5 to 30.5, is met and left within that stretch, which fixes the order of the four
  // events.
  ASSERT_GT(car->transform().position().z, 45);
  EXPECT_EQ(carLog().events,
            (std::vector<std::string>{"enter Volume", "enter Inner", "exit Inner", "exit Volume"}));
}

TEST_F(PhysicsTriggers, RammingAKinematicJeepStartsOneCollisionPerContact) {
  GameObject* jeep = nullptr;
  build([&](Scene& s) {
    GameObject& route = s.createObject("JeepRoute");
    route.addComponent<Path>().points = {{0, 0.8f, 15}, {0, 0.8f, 400}};
    jeep = &s.createObject("jeepchase");
    jeep->setTag("PoliceCatchLevel2");
    // Contacts do not push a kinematic body, so the ramming car cannot shove the jeep along and
    // its place comes from its follower.
    test::addBody(*jeep, 1500).isKinematic = true;
    jeep->addComponent<BoxCollider>().size = {1.8f, 1.4f, 4};
    jeep->addComponent<ContactLog>();
    auto& follower = jeep->addComponent<PathFollower>();
    follower.path.bind(&route);
    follower.speed = 6;
    follower.loop = false;
  });
  volume->setActive(false);
  // Throttle on until the car catches the jeep, then it keeps pressing against its back.
  for (int i = 0; i < 600 && carLog().events.empty(); ++i)
    w.frames(1);
  ASSERT_EQ(carLog().events, (std::vector<std::string>{"hit jeepchase"}));
  EXPECT_EQ(logOf(*jeep).events, (std::vector<std::string>{"hit Players"}));
  w.seconds(1);
  EXPECT_EQ(carLog().count("hit jeepchase"), 1u);

  // Fall back, then catch it again: a second contact.
  car->input = {};
  car->input.brake = 1;
  // The jeep drives on for about 9 m while the car brakes, which ends the first contact; without
  // that gap the next touch would not count as new.
  w.seconds(1.5);
  car->input = {};
  car->input.throttle = 1;
  w.seconds(4);
  EXPECT_EQ(carLog().count("hit jeepchase"), 2u);
  EXPECT_EQ(logOf(*jeep).count("hit Players"), 2u);
  EXPECT_GT(jeep->getComponent<PathFollower>()->distance(), 0);
}

// Stop zones see the traffic: cars moved by path followers, with a kinematic body or none; and
// a trigger carried by a path-driven body meets a static box as it drives through.
TEST(PhysicsKinematic, PathDrivenCarsMeetTriggerVolumesWithOrWithoutABodyOrCarryingThem) {
  const struct {
    const char* name;
    bool withBody, carCarriesTrigger;
  } cases[] = {{"kinematic body", true, false},
               {"collider only", false, false},
               {"body carrying the trigger", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::PhysicsTestWorld pw;
    GameObject* zone = nullptr;
    pw.w.addScene("Road", [&](Scene& s) {
      test::makeRoad(s);
      // The zone is a trigger unless the car carries one, so each case pairs one trigger box with
      // one solid box.
      zone =
          &test::makeBox(s, "StopZone", {0, 1, 20}, {8, 2, 3}, !c.carCarriesTrigger).gameObject();
      zone->getComponent<BoxCollider>()->isStatic = true;
      zone->addComponent<test::ContactLog>();
      GameObject& route = s.createObject("Route");
      route.addComponent<Path>().points = {{0, 0.8f, 0}, {0, 0.8f, 60}};
      GameObject& car = s.createObject("TrafficCar");
      if (c.withBody) test::addBody(car, 1000).isKinematic = true;
      auto& box = car.addComponent<BoxCollider>();
      box.size = {2, 1.6f, 4.4f};
      box.isTrigger = c.carCarriesTrigger;
      auto& follower = car.addComponent<PathFollower>();
      follower.path.bind(&route);
      follower.speed = 9;
      follower.loop = false;
    });
    pw.w.load("Road");
    // At 9 m/s the car covers about 45 m. Its box meets the zone at z = 16.3 and leaves it at
    // 23.7, long before the route ends at 60.
    pw.w.seconds(5);
    EXPECT_EQ(logOf(*zone).events,
              (std::vector<std::string>{"enter TrafficCar", "exit TrafficCar"}));
  }
}

// Movers made of boxes alone are tested against trigger boxes exactly, not through Bullet's
// contact points: each drives beside a twin that carries a small sphere too (so Bullet tests it),
// and the two enter in the same frames, also through a turned volume and one switched off and on
// while they are inside.
TEST(PhysicsKinematic, StaticVolumesMeetBoxesAsBulletsContactsDo) {
  for (float turn : {0.0f, 35.0f}) {
    SCOPED_TRACE(turn);
    test::PhysicsTestWorld pw;
    GameObject* zone = nullptr;
    // The frame of each car's first entry and last exit, after the volume last came on.
    std::map<std::string, std::uint64_t> entered, left;
    pw.w.addScene("Road", [&](Scene& s) {
      test::makeRoad(s);
      zone = &test::makeBox(s, "Zone", {0, 1, 20}, {16, 2, 3}, true).gameObject();
      zone->getComponent<BoxCollider>()->isStatic = true;
      zone->transform().setLocalEuler({0, turn, 0});
      zone->addComponent<test::ContactLog>().onEvent = [&](test::ContactLog&,
                                                           const std::string& e) {
        auto& at = e.starts_with("enter") ? entered : left;
        std::string car = e.substr(e.find(' ') + 1);
        // An entry is stored only if the car has none yet, while an exit overwrites the one
        // before. For "enter Car0" the key is "Car0".
        if (e.starts_with("exit") || !at.count(car)) at[car] = pw.w.rt.frameCount();
      };
      for (int lane = 0; lane < 3; ++lane) {
        const float x = -4.0f + 4.0f * static_cast<float>(lane);
        GameObject& route = s.createObject("Route" + std::to_string(lane));
        route.addComponent<Path>().points = {{x, 0.8f, 0}, {x, 0.8f, 60}};
        for (bool twin : {false, true}) {
          GameObject& car = s.createObject((twin ? "Twin" : "Car") + std::to_string(lane));
          test::addBody(car, 1000).isKinematic = true;
          car.addComponent<BoxCollider>().size = {2, 1.6f, 2};
          // Car and twin share route, speed and box. The sphere sits wholly inside the box, so it
          // adds nothing to the outline and changes only how the contact is tested.
          if (twin) car.addComponent<SphereCollider>().radius = 0.2f;
          auto& follower = car.addComponent<PathFollower>();
          follower.path.bind(&route);
          follower.speed = 9;
          follower.loop = false;
        }
      }
    });
    pw.w.load("Road");
    auto twinsAgree = [](const std::map<std::string, std::uint64_t>& at) {
      // Three lanes with two cars each make six. Checking this first also keeps at() from throwing
      // for a car that never came.
      if (at.size() != 6) return false;
      for (int lane = 0; lane < 3; ++lane)
        if (at.at("Car" + std::to_string(lane)) != at.at("Twin" + std::to_string(lane)))
          return false;
      return true;
    };
    if (turn == 0) {  // all in at once: switch the volume off and on with them inside
      while (entered.size() < 6 && pw.w.rt.frameCount() < 600)
        pw.w.frames(1);
      EXPECT_TRUE(twinsAgree(entered));
      zone->setActive(false);
      pw.w.frames(2);
      EXPECT_TRUE(left.empty());
      // The map keeps a car's first entry, so the old ones must go or the entries after the
      // volume's return would not be recorded.
      entered.clear();
      zone->setActive(true);
    }
    pw.w.seconds(8);
    EXPECT_TRUE(twinsAgree(entered));
    // The twin's end is Bullet's contact points running out, which can come a step before the
    // boxes' own distance reaches the keep distance on a turned volume.
    EXPECT_TRUE(turn == 0 ? twinsAgree(left) : left.size() == 6);
  }
}

// A body rebuilt while it stands in a volume (its settings changed) keeps its contact: no second
// entry, and one exit when it leaves.
TEST(PhysicsKinematic, ABodyRebuiltInsideAVolumeStaysInIt) {
  test::PhysicsTestWorld pw;
  GameObject* zone = nullptr;
  GameObject* car = nullptr;
  pw.w.addScene("Road", [&](Scene& s) {
    zone = &test::makeBox(s, "Zone", {0, 1, 20}, {8, 2, 6}, true).gameObject();
    zone->getComponent<BoxCollider>()->isStatic = true;
    zone->addComponent<test::ContactLog>();
    car = &test::makeBox(s, "Car", {0, 0.8f, 20}, {2, 1.6f, 4}).gameObject();
    auto& body = test::addBody(*car, 1000);
    body.isKinematic = true;
    body.useGravity = false;
  });
  pw.w.load("Road");
  pw.w.seconds(0.5);
  // The car stands from z = 18 to 22 in a zone from 17 to 23, so nothing but the rebuild could end
  // the contact here.
  car->getComponent<Rigidbody>()->mass = 1500;
  pw.w.seconds(0.5);
  EXPECT_EQ(logOf(*zone).events, (std::vector<std::string>{"enter Car"}));
  car->transform().localPosition = {0, 0.8f, 40};
  pw.w.seconds(0.5);
  EXPECT_EQ(logOf(*zone).events, (std::vector<std::string>{"enter Car", "exit Car"}));
}

// A computer-driven body waits against a car parked at a wall instead of squeezing it through.
TEST(PhysicsKinematic, APathDrivenBodyPushesNothingThroughAWall) {
  test::PhysicsTestWorld pw;
  PathFollower* follower = nullptr;
  GameObject* parked = nullptr;
  pw.w.addScene("Yard", [&](Scene& s) {
    test::makeRoad(s);
    test::makeBox(s, "Wall", {0, 1.5f, 12}, {10, 3, 0.4f}).isStatic = true;
    parked = &test::makeCar(s, {0, 0.55f, 9.5f}, "Parked").gameObject();
    GameObject& route = s.createObject("Route");
    // The route runs on through the wall to z = 30, so only being blocked can hold the bus. The
    // bus starts with its front at z = 4 and the parked car's near end is at 7.4, a gap it closes
    // in about 0.7 s at 5 m/s.
    route.addComponent<Path>().points = {{0, 0.8f, 0}, {0, 0.8f, 30}};
    GameObject& bus = s.createObject("Bus");
    test::addBody(bus, 8000).isKinematic = true;
    bus.addComponent<BoxCollider>().size = {2.4f, 1.5f, 8};
    follower = &bus.addComponent<PathFollower>();
    follower->path.bind(&route);
    follower->speed = 5;
    follower->loop = false;
  });
  pw.w.load("Yard");
  pw.w.seconds(6);
  EXPECT_TRUE(follower->blocked());
  float waitingAt = follower->distance();
  pw.w.seconds(3);
  EXPECT_FLOAT_EQ(follower->distance(), waitingAt);
  // The parked car's back stays in front of the wall's face (z = 11.8).
  EXPECT_LT(parked->transform().position().z + 2.1f, 11.85f);
  // A squeezed car might be pressed down through the road instead, which its z alone would not
  // show.
  EXPECT_GT(parked->transform().position().y, 0.2f);
}

// There is no road and no gravity, so drag is the only thing that changes the probe's velocity.
struct PhysicsDrag : ::testing::Test {
  test::PhysicsTestWorld pw;
  Rigidbody* body = nullptr;
  void SetUp() override {
    pw.w.addScene("Space", [this](Scene& s) {
      GameObject& o = s.createObject("Probe");
      body = &test::addBody(o, 10);
      body->useGravity = false;
      o.addComponent<SphereCollider>();
    });
    pw.w.load("Space");
  }
};

TEST_F(PhysicsDrag, EachStepScalesTheVelocityByOneMinusDragTimesStep) {
  struct Case {
    float drag;
    float factor;
  };
  // The factor is 1 - drag x 0.02, never below zero: drag 10 gives 0.8 and drag 50 gives 0. Drag
  // 500 would give -9 and throw the body backwards, so it too must give 0.
  for (Case c : {Case{0, 1}, Case{2, 0.96f}, Case{10, 0.8f}, Case{50, 0}, Case{500, 0}}) {
    body->setLinearDragQuiet(c.drag);
    body->velocity = {0, 0, 10};
    pw.physics.fixedStep(Runtime::kFixedStep);
    EXPECT_NEAR(body->velocity.z, 10 * c.factor, 1e-4) << "drag " << c.drag;
  }
}

TEST_F(PhysicsDrag, NoStepsRunWhileTheGameIsPaused) {
  body->velocity = {0, 0, 10};
  pw.w.frames(3);
  std::uint64_t steps = pw.physics.steps();
  Vec3 at = body->transform().position();
  pw.w.rt.setTimeScale(0);
  pw.w.seconds(2);
  EXPECT_EQ(pw.physics.steps(), steps);
  EXPECT_EQ(body->transform().position(), at);
  pw.w.rt.setTimeScale(1);
  pw.w.seconds(1);
  // One second at 0.02 s a step is 50 steps, so the two paused seconds must not be made up for
  // afterwards.
  EXPECT_EQ(pw.physics.steps(), steps + 50);
  EXPECT_NEAR(body->transform().position().z, at.z + 10, 0.05);
}

TEST(PhysicsHold, ACarAt15WithDrag10StopsWithinASecondAndDrivesAfterRelease) {
  test::PhysicsTestWorld pw;
  PoliceCar* car = nullptr;
  pw.w.addScene("Road", [&](Scene& s) {
    test::makeRoad(s);
    car = &test::makeCar(s);
  });
  pw.w.load("Road");
  pw.w.seconds(1);
  Rigidbody& rb = *car->gameObject().getComponent<Rigidbody>();
  rb.velocity = {0, 0, 15};
  rb.setLinearDrag(10);
  // Drag 10 keeps 0.8 of the speed each step. From 15 m/s that falls below 0.1 after 23 steps,
  // about 0.46 s, so 1.1 s leaves room.
  pw.w.seconds(1.1);
  EXPECT_LT(rb.velocity.length(), 0.1f);
  float heldAt = car->transform().position().z;
  pw.w.seconds(1);
  EXPECT_NEAR(car->transform().position().z, heldAt, 0.05);

  rb.setLinearDrag(0);
  car->input.throttle = 1;
  pw.w.seconds(2);
  EXPECT_GT(car->forwardSpeed(), 8);
  EXPECT_EQ(pw.w.count("drag", "Players"), 2u);
}

TEST(PhysicsWorldMirror, DeactivatedCollidersLeaveTheWorldAndComeBackWhereTheyAre) {
  test::PhysicsTestWorld pw;
  BoxCollider* barrier = nullptr;
  pw.w.addScene("Gate", [&](Scene& s) {
    barrier = &test::makeBox(s, "Barrier", {0, 1, 5}, {4, 2, 1});
  });
  pw.w.load("Gate");
  auto probe = [&] { return pw.physics.raycast({0, 1, 0}, {0, 1, 20}); };
  pw.w.frames(2);
  ASSERT_TRUE(probe());
  // The barrier is 1 m thick around z = 5, so the ray from z = 0 meets its face at 4.5.
  EXPECT_NEAR(probe()->distance, 4.5f, 1e-3);
  EXPECT_EQ(probe()->collider, barrier);

  barrier->gameObject().setActive(false);
  // No frame runs between the switch and the probe: the collider has to be gone at once, whereas
  // its return is given one frame.
  EXPECT_FALSE(probe());
  barrier->gameObject().setActive(true);
  pw.w.frames(1);
  ASSERT_TRUE(probe());
  EXPECT_NEAR(probe()->distance, 4.5f, 1e-3);

  // A collider not marked static follows its object (a barrier raised by its animation).
  barrier->transform().localPosition = {0, 1, 8};
  pw.w.frames(2);
  EXPECT_NEAR(probe()->distance, 7.5f, 1e-3);
  barrier->setEnabled(false);
  EXPECT_FALSE(probe());
}

TEST(PhysicsWorldMirror, ADynamicBoxFallsOntoTheRoadAndRestsThere) {
  test::PhysicsTestWorld pw;
  GameObject* crate = nullptr;
  pw.w.addScene("Road", [&](Scene& s) {
    test::makeRoad(s);
    crate = &test::makeBox(s, "Crate", {0, 3, 0}, {1, 1, 1}).gameObject();
    crate->transform().setLocalEuler({0, 30, 0});
    test::addBody(*crate, 20);
  });
  pw.w.load("Road");
  pw.w.seconds(3);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02);
  EXPECT_NEAR(crate->transform().localEuler().y, 30, 0.5);
  EXPECT_LT(crate->getComponent<Rigidbody>()->velocity.length(), 0.05f);
}

TEST(PhysicsWorldMirror, CollidersOnChildrenMoveWithTheirBodyAndTellBothObjects) {
  test::PhysicsTestWorld pw;
  GameObject* truck = nullptr;
  GameObject* bed = nullptr;
  pw.w.addScene("Road", [&](Scene& s) {
    test::makeRoad(s);
    test::makeBox(s, "Puddle", {0, 0.25f, 0}, {4, 0.5f, 4}, true).isStatic = true;
    truck = &s.createObject("Truck");
    truck->transform().localPosition = {0, 3, 0};
    test::addBody(*truck, 500);
    truck->addComponent<ContactLog>();
    bed = &truck->addChild("Bed");
    bed->transform().localPosition = {0, 0.5f, 0};
    // The truck has no collider of its own. This box reaches 0.5 m below the bed, which sits 0.5 m
    // above the truck's origin, so its underside is level with that origin and the truck comes to
    // rest at y = 0.
    bed->addComponent<BoxCollider>().size = {2, 1, 2};
    bed->addComponent<ContactLog>();
  });
  pw.w.load("Road");
  pw.w.seconds(3);
  EXPECT_NEAR(truck->transform().position().y, 0, 0.03);  // the bed rests on the road
  // The puddle's top is at y = 0.5, so the falling bed enters it before it hits the road.
  std::vector<std::string> expected{"enter Puddle", "hit Road"};
  EXPECT_EQ(logOf(*bed).events, expected);
  EXPECT_EQ(logOf(*truck).events, expected);
}

TEST(PhysicsWorldMirror, AWorldMadeAfterTheSceneTakesInItsColliders) {
  test::TestWorld w;
  w.addScene("Gate", [&](Scene& s) { test::makeBox(s, "Barrier", {0, 1, 5}, {4, 2, 1}); });
  w.load("Gate");
  // The physics world did not exist when the barrier was created, so it has to find the collider
  // in the loaded scene itself.
  PhysicsWorld physics(w.rt);
  w.frames(2);
  EXPECT_EQ(physics.objectCount(), 1u);
  EXPECT_TRUE(physics.raycast({0, 1, 0}, {0, 1, 20}));
}

}  // namespace
}  // namespace patrol
