/*
 * Checks two ways of halting a car: a zone that pauses cars tagged "Traffic" while they are inside
 * it, and a component on the car itself that stops it for good. The fixture loads a road with one
 * car of each sort and a zone, and the tests deliver trigger events by hand instead of steering
 * cars into volumes. Results are read from the path follower, the wheel component and the trace.
 */
#include "props/TrafficStop.h"

#include <gtest/gtest.h>

#include "props/PropsKit.h"
#include "props/policestop.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

struct TrafficStopZone : ::testing::Test {
  test::TestWorld w;
  test::Car traffic;
  test::Car police;  // carries policestop, not tagged "Traffic"
  GameObject* zone = nullptr;

  void SetUp() override {
    w.addScene("Road", [this](Scene& s) {
      traffic = test::makeCar(s, "TrafficCar", "Traffic");
      police = test::makeCar(s, "PoliceCar", "Untagged");
      police.object->addComponent<policestop>();
      zone = &s.createObject("StopZone");
      zone->addComponent<TrafficStop>();
      zone->addComponent<Collider>().isTrigger = true;
    });
    w.load("Road");
    // Lets both cars drive for a second first, so a halt is tested on cars already under way.
    w.seconds(1);
  }
};

// A police stop lives on a car that the same road scene holds.
using PoliceStopCar = TrafficStopZone;

TEST_F(TrafficStopZone, ATrafficCarHaltsWithStillWheelsAndDrivesOnFromWhereItStood) {
  w.rt.sendTriggerEnter(*zone, *traffic.collider);
  // No frame runs between the trigger and this reading, so the later equality shows that the car
  // did not creep on while halted.
  float stoppedAt = traffic.follower->distance();
  Quat wheelAngle = traffic.object->findChild("TrafficCarWheel")->transform().localRotation;
  w.seconds(2);
  EXPECT_FALSE(traffic.follower->moving());
  EXPECT_TRUE(traffic.follower->enabled());  // paused, not switched off
  EXPECT_FALSE(traffic.wheels->enabled());
  EXPECT_FLOAT_EQ(traffic.follower->distance(), stoppedAt);
  EXPECT_EQ(traffic.object->findChild("TrafficCarWheel")->transform().localRotation, wheelAngle);

  w.rt.sendTriggerExit(*zone, *traffic.collider);
  EXPECT_TRUE(traffic.follower->moving());
  EXPECT_TRUE(traffic.wheels->enabled());
  w.seconds(1);
  // The car covers 10 units a second; had the two halted seconds been caught up, it would be 30
  // further on instead of 10.
  EXPECT_NEAR(traffic.follower->distance(), stoppedAt + 10, 0.2);
}

TEST_F(TrafficStopZone, CarsNotTaggedTrafficPassThroughUnaffected) {
  Collider& player = test::makeVolume(w.scene(), "BikePlayer", "Player");
  w.rt.sendTriggerEnter(*zone, player);
  w.rt.sendTriggerEnter(*zone, *police.collider);
  EXPECT_TRUE(police.follower->moving());
  EXPECT_TRUE(police.wheels->enabled());
  // Counted without an object name, so a movement record from either car or the zone would fail
  // this too.
  EXPECT_EQ(w.count("movement"), 0u);
}

TEST_F(PoliceStopCar, APoliceStopHaltsItsCarForGood) {
  Collider& mark = test::makeVolume(w.scene(), "PoliceStopMark", "policestop");
  // The car is the receiver here, because policestop sits on the car; in the zone tests the zone
  // receives and the car's collider is the other party.
  w.rt.sendTriggerEnter(*police.object, mark);
  float stoppedAt = police.follower->distance();
  EXPECT_FALSE(police.follower->enabled());
  EXPECT_FALSE(police.wheels->enabled());
  // A second mark changes nothing, and the car never moves again.
  Collider& second = test::makeVolume(w.scene(), "SecondMark", "policestop");
  w.rt.sendTriggerEnter(*police.object, second);
  w.seconds(3);
  EXPECT_FALSE(police.follower->enabled());
  EXPECT_FALSE(police.wheels->enabled());
  EXPECT_FLOAT_EQ(police.follower->distance(), stoppedAt);
  EXPECT_EQ(w.count("enable", "PoliceCar"), 0u);
}

TEST_F(PoliceStopCar, APoliceStopIgnoresOtherVolumes) {
  for (const char* tag : {"Traffic", "Bus", "Player", "Untagged"}) {
    Collider& other = test::makeVolume(w.scene(), std::string("Mark") + tag, tag);
    w.rt.sendTriggerEnter(*police.object, other);
  }
  EXPECT_TRUE(police.follower->enabled());
  EXPECT_TRUE(police.wheels->enabled());
}

}  // namespace
}  // namespace patrol
