#include "platform/audio/AnimalVoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/Synth.h"

namespace patrol {
namespace {

constexpr int kRate = 44100;

// The share of a sound's energy below `hz` (a two-pole low-pass split).
double shareBelow(const std::vector<float>& s, double hz) {
  double a = 1 - std::exp(-6.283185307179586 * hz / kRate), y1 = 0, y2 = 0, low = 0, all = 0;
  for (float x : s) {
    y1 += a * (x - y1);
    y2 += a * (y1 - y2);
    low += y2 * y2;
    all += static_cast<double>(x) * x;
  }
  return all > 0 ? low / all : 0;
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double e = 0;
  for (std::size_t i = from; i < to; ++i)
    e += static_cast<double>(s[i]) * s[i];
  return std::sqrt(e / static_cast<double>(to - from));
}

// The tigress is heard low and the monkey high, each the same on every run, and the chase loops
// have their moment of quiet at the seam, so a loop never clicks as it comes round.
TEST(AnimalVoices, TheTigerIsLowTheMonkeyHighAndTheChaseLoopsMeetInQuiet) {
  struct Case {
    const char* name;
    double seconds;
    bool low;
  };
  for (Case c : {Case{"tiger:roar", 2, true}, Case{"tiger:growl", 2.5, true},
                 Case{"tiger:chase", 6, true}, Case{"monkey:chatter", 1.5, false},
                 Case{"monkey:screech", 0.9, false}, Case{"monkey:chase", 4, false}}) {
    std::vector<float> s = animalVoice(c.name, kRate);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(std::lround(c.seconds * kRate))) << c.name;
    EXPECT_EQ(s, synthesize(c.name, kRate)) << c.name;
    EXPECT_EQ(synthesizedSeconds(c.name), c.seconds) << c.name;  // known without making it
    double below = shareBelow(s, 600);
    if (c.low)
      EXPECT_GT(below, 0.5) << c.name;
    else
      EXPECT_LT(below, 0.1) << c.name;
    EXPECT_LT(std::fabs(s.front()) + std::fabs(s.back()), 1e-6f) << c.name;
  }
  for (const char* loop : {"tiger:chase", "monkey:chase"}) {
    std::vector<float> s = animalVoice(loop, kRate);
    std::size_t tenth = kRate / 10;
    EXPECT_LT(rms(s, s.size() - tenth, s.size()), 0.01) << loop;
    EXPECT_GT(rms(s, 0, s.size()), 0.05) << loop;
  }
  EXPECT_TRUE(animalVoice("tiger", kRate).empty());
  EXPECT_FALSE(isAnimalVoice("monkey:"));
}

}  // namespace
}  // namespace patrol
