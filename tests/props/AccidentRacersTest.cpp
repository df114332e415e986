/*
 * Sends a bus into a computer-driven racer and checks the crash that follows: the car and its
 * wheels stop and the bomb sounds at once, and the fire is switched on half a second later. The
 * fixture builds the scene and lets a few frames pass; tests then send the trigger entry by hand
 * and read component state or the world's event log.
 */
#include "props/AccidentRacers.h"

#include <gtest/gtest.h>

#include "props/PropsKit.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

struct AccidentRacersCrash : ::testing::Test {
  test::TestWorld w;
  test::Car racer;
  AccidentRacers* crash = nullptr;
  Collider* bus = nullptr;

  void SetUp() override {
    w.addScene("Road", [this](Scene& s) {
      racer = test::makeCar(s, "Racer", "Untagged");
      crash = &racer.object->addComponent<AccidentRacers>();
      GameObject& fire = s.createObject("Fire");
      // Inactive from the start, so that the crash is what lights it.
      fire.setActiveQuiet(false);
      crash->Fire.bind(&fire);
      crash->bomb.bind(&s.createObject("bomb").addComponent<AudioSource>());
      bus = &test::makeVolume(s, "Bus", "Bus");
    });
    w.load("Road");
    w.frames(10);
  }
  AudioSource& bomb() { return w.object("bomb").component<AudioSource>(); }
};

TEST_F(AccidentRacersCrash, TheCarStopsTheExplosionSoundsAndHalfASecondLaterItBurns) {
  w.rt.sendTriggerEnter(*racer.object, *bus);
  EXPECT_FALSE(racer.follower->enabled());
  EXPECT_FALSE(racer.wheels->enabled());
  EXPECT_TRUE(bomb().isPlaying());
  EXPECT_FALSE(w.active("Fire"));
  double crashedAt = w.rt.time();
  // At 60 frames a second the half second is 30 frames: still dark after 29, burning after one
  // more.
  w.frames(29);
  EXPECT_FALSE(w.active("Fire"));
  w.frames(1);
  EXPECT_TRUE(w.active("Fire"));
  EXPECT_NEAR(w.firstTime("activate", "Fire") - crashedAt, 0.5, 1e-9);
}

TEST_F(AccidentRacersCrash, ASecondBusSoundsTheExplosionAgainAndTheFireStaysOn) {
  w.rt.sendTriggerEnter(*racer.object, *bus);
  // Long enough for the first half-second wait to finish, so the second hit starts a new one with
  // the fire already burning.
  w.seconds(1);
  w.rt.sendTriggerEnter(*racer.object, *bus);
  EXPECT_EQ(w.count("play", "bomb"), 2u);
  w.seconds(1);
  EXPECT_TRUE(w.active("Fire"));
  EXPECT_EQ(w.count("deactivate", "Fire"), 0u);
  EXPECT_EQ(w.count("sequence_start", "fire"), 2u);
}

TEST_F(AccidentRacersCrash, OtherCollidersLeaveTheCarUntouched) {
  for (const char* tag : {"Player", "Traffic", "Untagged"}) {
    Collider& other = test::makeVolume(w.scene(), std::string("Other") + tag, tag);
    w.rt.sendTriggerEnter(*racer.object, other);
  }
  w.seconds(1);
  EXPECT_TRUE(racer.follower->enabled());
  EXPECT_TRUE(racer.wheels->enabled());
  EXPECT_FALSE(bomb().isPlaying());
  EXPECT_FALSE(w.active("Fire"));
}

}  // namespace
}  // namespace patrol
