#include "platform/app/Headless.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// A one-second tone that plays once and a siren that loops, both from the scene's start.
struct HeadlessSound : ::testing::Test {
  test::TestWorld w;
  AudioSource* once = nullptr;
  AudioSource* looped = nullptr;

  void SetUp() override {
    w.addScene("S", [this](Scene& s) {
      once = &s.createObject("Beep").addComponent<AudioSource>();
      once->clip = "tone:440";
      once->playOnEnable = true;
      looped = &s.createObject("Siren").addComponent<AudioSource>();
      looped->clip = "siren";
      looped->loop = true;
      looped->playOnEnable = true;
    });
  }
  void run(double seconds) {
    HeadlessOptions o;
    o.startScene = "S";
    o.maxSeconds = seconds;
    runHeadless(w.rt, o, nullptr);
  }
};

TEST_F(HeadlessSound, SourcesKeepTheirTimeFrameByFrameAsInTheWindow) {
  run(0.5);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->position(), 0.5, 1e-9);   // 30 frames of 1/60 s, exactly each run
  EXPECT_EQ(w.rt.service<Mixer>(), nullptr);  // the run's own mixer is gone with it

  run(1.5);
  EXPECT_FALSE(once->isPlaying());  // the tone ended when it would have been heard to
  EXPECT_TRUE(looped->isPlaying());
}

// The draw hook (screenshots) is told each frame's end on the run's own clock, and a hook that
// cannot do its work stops the run as a failure.
TEST(HeadlessDraw, TheHookSeesEveryFrameOnTheRunsClockAndAFailureStopsTheRun) {
  test::TestWorld w;
  w.addScene("S", [](Scene& s) { s.createObject("Thing"); });
  std::vector<double> seen;
  HeadlessHooks hooks;
  hooks.draw = [&](const Runtime& rt, double runTime) {
    seen.push_back(runTime);
    EXPECT_EQ(rt.activeScene().name, "S");
    return runTime < 0.25 - 1e-9;
  };
  HeadlessOptions o;
  o.startScene = "S";
  o.maxSeconds = 10;
  EXPECT_EQ(runHeadless(w.rt, o, nullptr, hooks), 1);
  ASSERT_EQ(seen.size(), 15u);  // the 15th frame ends at 0.25 s; no frame runs after it
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], static_cast<double>(i + 1) / 60) << i;
  EXPECT_EQ(w.rt.frameCount(), 15u);
}

}  // namespace
}  // namespace patrol
