#include "platform/app/Headless.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace patrol
