#include "props/AlarmManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Random.h"
#include "support/TestWorld.h"
#include "vehicles/PoliceSiren.h"

namespace patrol {
namespace {

struct Alarm : ::testing::Test {
  test::TestWorld w;
  AlarmManager* alarm = nullptr;

  void SetUp() override {
    w.addScene("Village", [this](Scene& s) {
      GameObject& root = s.createObject("AlarmPost");
      alarm = &root.addComponent<AlarmManager>();
      test::BindOptions options;
      options.listSize = 4;  // one more than the draw reaches
      options.activeObjects = true;
      test::bindSlotsByName(*alarm, root, w.registry, options);
      root.findChild("Siren")->addComponent<PoliceSiren>();
    });
    w.load("Village");
  }
  AudioSource& entry(int i) { return alarm->alarms.at(i).get(); }
  bool sirenOn() { return w.object("Siren").component<PoliceSiren>().on(); }
  // Seeds the game's random source with a seed whose first two draws of 0..2 satisfy `want`,
  // and returns those draws.
  std::pair<int, int> seedFor(const std::function<bool(int, int)>& want) {
    for (std::uint64_t seed = 1;; ++seed) {
      Random r(seed);
      int a = r.range(0, 3), b = r.range(0, 3);
      if (want(a, b)) {
        w.rt.seedRandom(seed);
        return {a, b};
      }
    }
  }
};

TEST_F(Alarm, PlayStartsTheDrawnAlarmAndTheSirenStopSilencesBoth) {
  auto [first, unused] = seedFor([](int, int) { return true; });
  (void)unused;
  alarm->alarmplay();
  EXPECT_EQ(&alarm->alarmtoplay.get(), &entry(first));
  EXPECT_TRUE(entry(first).isPlaying());
  EXPECT_TRUE(sirenOn());
  alarm->AlarmStop();
  EXPECT_FALSE(entry(first).isPlaying());
  EXPECT_FALSE(sirenOn());
}

TEST_F(Alarm, EveryDrawIsOneOfTheFirstThree) {
  // A fourth alarm in the list is never chosen.
  for (int i = 0; i < 200; ++i) {
    alarm->alarmplay();
    AudioSource* chosen = &alarm->alarmtoplay.get();
    EXPECT_TRUE(chosen == &entry(0) || chosen == &entry(1) || chosen == &entry(2));
  }
}

TEST_F(Alarm, ASecondDifferentDrawPlaysBesideTheFirstAndStopSilencesBoth) {
  auto [first, second] = seedFor([](int a, int b) { return a != b; });
  alarm->alarmplay();
  alarm->alarmplay();
  EXPECT_EQ(&alarm->alarmtoplay.get(), &entry(second));
  EXPECT_TRUE(entry(first).isPlaying());
  alarm->AlarmStop();
  EXPECT_FALSE(entry(second).isPlaying());
  EXPECT_FALSE(entry(first).isPlaying());  // the earlier alarm does not play on for ever
  EXPECT_FALSE(sirenOn());
  // Stopped once, the alarms are forgotten: a later stop leaves a sound played since alone.
  entry(first).play();
  alarm->AlarmStop();
  EXPECT_TRUE(entry(first).isPlaying());
}

TEST_F(Alarm, TheSameDrawTwiceRestartsThatSound) {
  auto [first, second] = seedFor([](int a, int b) { return a == b; });
  ASSERT_EQ(first, second);
  alarm->alarmplay();
  alarm->alarmplay();
  EXPECT_EQ(w.count("play", "alarms[" + std::to_string(first) + "]"), 2u);
  alarm->AlarmStop();
  EXPECT_FALSE(entry(first).isPlaying());
}

TEST_F(Alarm, StopBeforeAnyPlayStopsTheAlarmTheDesignerBound) {
  AudioSource& designed = alarm->alarmtoplay.get();
  designed.play();
  w.object("Siren").component<PoliceSiren>().SetSiren(true);
  alarm->AlarmStop();
  EXPECT_FALSE(designed.isPlaying());
  EXPECT_FALSE(sirenOn());
}

}  // namespace
}  // namespace patrol
