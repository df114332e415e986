/*
 * Drives three TrafficLamp components from one looping stop zone and reads back which of them is
 * lit. The fixture builds the scene with each lamp bound to the zone's Animation; the tests then
 * advance frames and compare a three-character picture taken from the mesh colours. The lamp and
 * mesh pointers are filled in only while the scene is being built, so nothing may use them before
 * SetUp has loaded it.
 */
#include "props/TrafficLamp.h"

#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

using Aspect = TrafficLamp::Aspect;

// A stop zone whose loop is red 5 s, green 5 s, amber 2 s, and a light of three lamps at it.
struct Lamps : ::testing::Test {
  test::TestWorld w;
  TrafficLamp* lamps[3] = {};
  MeshRenderer* meshes[3] = {};

  void SetUp() override {
    w.addScene("City", [this](Scene& s) {
      auto& zone = s.createObject("StopZone").addComponent<Animation>();
      zone.times = {0, 5, 5.05f, 12, 12.05f};
      zone.loop = true;
      GameObject& light = s.createObject("Light");
      const char* names[3] = {"red", "amber", "green"};
      for (int k = 0; k < 3; ++k) {
        GameObject& part = light.addChild(names[k]);
        meshes[k] = &part.addComponent<MeshRenderer>();
        lamps[k] = &part.addComponent<TrafficLamp>();
        lamps[k]->lamp = names[k];
        // White for all three lamps, so the red channel alone tells lit from dark in lit(), even
        // for the green one.
        lamps[k]->color = {1, 1, 1, 1};
        lamps[k]->greenFrom = 5;
        lamps[k]->amberFrom = 10;
        lamps[k]->cycle.bind(&zone);
      }
    });
    w.load("City");
  }
  // Which lamps are lit now, as red/amber/green.
  std::string lit() {
    std::string out;
    for (int k = 0; k < 3; ++k)
      out += shapeColor(meshes[k]->gameObject(), *meshes[k]).r > 0.5f ? "RAG"[k] : '-';
    return out;
  }
};

TEST_F(Lamps, OneLampAtATimeRedGreenAmberThenRedAgainAsTheZoneLoops) {
  struct {
    double to;
    const char* lit;
  } steps[] = {{1, "R--"}, {6, "--G"}, {9.9, "--G"}, {10.5, "-A-"}, {12.5, "R--"}, {18, "--G"}};
  double now = 0;
  for (const auto& step : steps) {
    // seconds() takes a duration, so the difference is passed: the last step runs 5.5 s and lands
    // 5.95 s into the second round of 12.05 s, where green shows.
    w.seconds(step.to - now);
    now = step.to;
    EXPECT_EQ(lit(), step.lit) << "at " << now << " s";
  }
}

TEST_F(Lamps, PausedTheLightHoldsItsLamp) {
  w.seconds(6);
  ASSERT_EQ(lit(), "--G");
  w.rt.setTimeScale(0);
  w.seconds(30);
  EXPECT_EQ(lit(), "--G");
}

}  // namespace
}  // namespace patrol
