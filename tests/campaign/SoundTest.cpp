// What the game sounds like, from a headless run's recording (--audio-out).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The left channel of a 16-bit stereo recording, in -1..1.
std::vector<float> leftChannel(const std::string& wav) {
  std::vector<float> out;
  for (std::size_t i = 44; i + 3 < wav.size(); i += 4) {
    auto lo = static_cast<unsigned char>(wav[i]), hi = static_cast<unsigned char>(wav[i + 1]);
    out.push_back(static_cast<float>(static_cast<std::int16_t>(lo | hi << 8)) / 32768.0f);
  }
  return out;
}

// Loudness between two times of the recording, optionally only of what sounds round `hz` (a
// band-pass an octave or so wide).
double rms(const std::vector<float>& s, double from, double to, double hz = 0) {
  double b0 = 1, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0, sum = 0;
  if (hz > 0) {
    double w = 2 * 3.141592653589793 * hz / kRate, alpha = std::sin(w) / 2, a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
  std::size_t n = 0;
  for (std::size_t i = 0; i < std::min(b, s.size()); ++i) {
    double x = s[i], y = hz > 0 ? b0 * x + b2 * x2 - a1 * y1 - a2 * y2 : x;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    if (i >= a) {
      sum += y * y;
      ++n;
    }
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

struct Recorded {
  int status = -1;
  std::string output, wav, trace;
  std::vector<float> left;
  double seconds() const { return static_cast<double>(left.size()) / kRate; }
};

// Runs a script (its text) headless, recording its sound and its trace.
Recorded record(const std::string& name, const std::string& script, bool withSound = true,
                const std::string& extra = "") {
  fs::path dir =
      fs::temp_directory_path() / ("patrolshift-sound-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "run.script") << script;
  Recorded r;
  patrol::test::RunResult run = patrol::test::runGame(
      "run --headless --script " + (dir / "run.script").string() + " --data-dir " +
      (dir / "data").string() + " --trace " + (dir / "trace.jsonl").string() +
      (withSound ? " --audio-out " + (dir / "out.wav").string() : "") + extra);
  r.status = run.status;
  r.output = run.output;
  r.trace = readFile(dir / "trace.jsonl");
  if (withSound) {
    r.wav = readFile(dir / "out.wav");
    r.left = leftChannel(r.wav);
  }
  fs::remove_all(dir);
  return r;
}

const std::string kLevel1 =
    readFile(std::string(PATROL_SOURCE_DIR) + "/tests/scripts/traffic-level-1.script");

TEST(Sound, TheMenuHasMusicAndARideIsHeard) {
  Recorded r = record("menu", kLevel1);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.wav.substr(0, 4), "RIFF");
  EXPECT_GT(rms(r.left, 7.5, 9), 0.01);    // the main menu's music
  EXPECT_GT(rms(r.left, 150, 160), 0.01);  // riding through the city
}

TEST(Sound, TheCompletionPanelIsSilentOnceTheGameMutesIt) {
  // Forest level 2 from the level selection, its route and the poachers' camp, then the panel.
  const std::string script =
      "set setting mode 2\nwait 0.5\npress CityLevelSelect.levelselect 1\n"
      "press CityLevelSelect.Slectbutton\nwait 6.1\nexpect scene CareerGamePlay\n"
      "press CareerGamePlay.skip\nwait 2\nenter F2CP1\nframes 1\nenter F2CP2\nframes 1\n"
      "enter F2CP3\nframes 1\nwait 1\nenter CompleteForest2\nwait 22.9\n"
      "expect inactive Complete\nwait 0.2\nexpect active Complete\nexpect volume 0\nwait 2\n";
  Recorded r = record("complete", script, true, " --start-scene CityLevelSelect");
  ASSERT_EQ(r.status, 0) << r.output;
  const double panel = r.seconds() - 2.1;
  EXPECT_GT(rms(r.left, panel - 2, panel - 0.2), 0.01);  // the finale's shots
  EXPECT_EQ(rms(r.left, panel + 0.1, r.seconds()), 0.0);
}

TEST(Sound, RecordingChangesNothingTheRunDoesAndIsTheSameEveryTime) {
  Recorded a = record("same-a", kLevel1), b = record("same-b", kLevel1),
           quiet = record("same-quiet", kLevel1, false);
  ASSERT_EQ(a.status, 0) << a.output;
  EXPECT_TRUE(a.wav == b.wav) << "two recordings of one script differ";
  EXPECT_GT(a.trace.size(), 10000u);
  EXPECT_TRUE(a.trace == quiet.trace) << "recording the sound changed the trace";
  // The recording lasts as long as the run, whole frames at 60 a second, and says so.
  const double frames = a.seconds() * 60;
  EXPECT_GT(frames, 199 * 60);
  EXPECT_NEAR(frames, std::round(frames), 1e-6);
  auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = at + 4; i-- > at;)
      v = v << 8 | static_cast<unsigned char>(a.wav[i]);
    return v;
  };
  EXPECT_EQ(word(40), a.wav.size() - 44);
}

TEST(Sound, TheSirenIsHeardWhileItIsOn) {
  // Up to the moment the rider is handed the motorbike, then the siren on for 3 s, then off.
  std::string upToRide = kLevel1.substr(0, kLevel1.find("expect inactive Skip"));
  Recorded r = record("siren", upToRide +
                                   "wait 2\npress AlarmManager.alarmplay\nwait 3\n"
                                   "press AlarmManager.AlarmStop\nwait 3\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const double on = r.seconds() - 6, off = r.seconds() - 3;
  // The wail sweeps about 1 kHz.
  const double before = rms(r.left, on - 1.5, on, 1000), during = rms(r.left, on + 0.5, off, 1000),
               after = rms(r.left, off + 1, r.seconds(), 1000);
  EXPECT_GT(during, 3 * before) << before << " " << during;
  EXPECT_GT(during, 3 * after) << during << " " << after;
}

}  // namespace
