/*
 * Walks a player through a chain of checkpoints, each of which tints its marker, switches on the
 * next link and removes itself when the player enters. The fixture links CP1 to CP2 to CP3 to
 * Finish with only CP1 active; pass() sends an entry by hand and marker() reads the tint. Removal
 * takes effect at the end of the frame, so tests run one frame before looking for a checkpoint
 * that should be gone.
 */
#include "props/CheckPoint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Sprite.h"
#include "props/PropsKit.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// A chain of three checkpoints, the first showing; the last switches on "Finish".
struct CheckPointChain : ::testing::Test {
  test::TestWorld w;
  Collider* player = nullptr;
  Collider* traffic = nullptr;

  void SetUp() override {
    w.addScene("Route", [this](Scene& s) {
      player = &test::makeVolume(s, "BikePlayer", "Player");
      traffic = &test::makeVolume(s, "TrafficCar", "Traffic");
      GameObject& finish = s.createObject("Finish");
      finish.setActiveQuiet(false);
      GameObject* next = &finish;
      // Built from the last link back, so that the object each one switches on already exists when
      // it is bound.
      for (const char* name : {"CP3", "CP2", "CP1"}) {
        GameObject& cp = s.createObject(name);
        GameObject& marker = cp.addChild(std::string(name) + "Marker");
        marker.addComponent<Sprite>();
        auto& c = cp.addComponent<CheckPoint>();
        c.first.bind(&marker);
        c.Next.bind(next);
        cp.setActiveQuiet(std::string(name) == "CP1");
        next = &cp;
      }
    });
    w.load("Route");
  }
  void pass(const std::string& checkpoint, Collider& who) {
    w.rt.sendTriggerEnter(w.object(checkpoint), who);
  }
  Color marker(const std::string& checkpoint) {
    return w.object(checkpoint + "Marker").component<Sprite>().color;
  }
};

TEST_F(CheckPointChain, PassingTintsTheMarkerYellowSwitchesOnTheNextAndRemovesItself) {
  pass("CP1", *player);
  // Read before a frame runs: the marker is a child of CP1 and goes with it.
  Color c = marker("CP1");
  EXPECT_EQ(c, (Color{1.0f, 0.92156863f, 0.015686275f, 1.0f}));
  // The same colour in 8-bit channels: 255, 235, 4, 255.
  EXPECT_EQ(std::lround(c.g * 255), 235);
  // 0.015686275 * 255 is 4, the blue channel.
  EXPECT_EQ(std::lround(c.b * 255), 4);
  EXPECT_TRUE(w.active("CP2"));
  EXPECT_NE(w.rt.find("CP1"), nullptr);  // removal waits for the end of the frame
  w.frames(1);
  EXPECT_EQ(w.rt.find("CP1"), nullptr);
}

TEST_F(CheckPointChain, ThePlayerMeetsTheLinksOneAtATimeInOrder) {
  // The later links are inactive, so only the first one reacts.
  EXPECT_FALSE(w.active("CP2"));
  EXPECT_FALSE(w.active("CP3"));
  pass("CP1", *player);
  // Lets the removal finish before the next link is entered.
  w.frames(1);
  EXPECT_TRUE(w.active("CP2"));
  EXPECT_FALSE(w.active("CP3"));
  pass("CP2", *player);
  w.frames(1);
  EXPECT_TRUE(w.active("CP3"));
  EXPECT_FALSE(w.active("Finish"));
  pass("CP3", *player);
  w.frames(1);
  EXPECT_TRUE(w.active("Finish"));
  for (const char* gone : {"CP1", "CP2", "CP3"})
    EXPECT_EQ(w.rt.find(gone), nullptr) << gone;
}

TEST_F(CheckPointChain, OtherCollidersPassThrough) {
  Collider& untagged = test::makeVolume(w.scene(), "Stone", "Untagged");
  for (Collider* other : {traffic, &untagged})
    pass("CP1", *other);
  w.frames(1);
  EXPECT_TRUE(w.active("CP1"));
  EXPECT_FALSE(w.active("CP2"));
  // Still white, so the marker was not tinted either.
  EXPECT_EQ(marker("CP1"), (Color{1, 1, 1, 1}));
}

TEST_F(CheckPointChain, AnAlreadyActiveNextStaysActiveAndTheCheckpointStillGoes) {
  // Switched on ahead of its turn: passing CP1 must leave it on, not toggle it off.
  w.object("CP2").setActiveQuiet(true);
  pass("CP1", *player);
  w.frames(1);
  EXPECT_TRUE(w.active("CP2"));
  EXPECT_EQ(w.rt.find("CP1"), nullptr);
}

}  // namespace
}  // namespace patrol
