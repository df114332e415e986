// The whole game, run as players and CI run it: the patrolshift binary, headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/FileSettings.h"
#include "platform/core/Settings.h"
#include "support/RunGame.h"
#include "support/ScreenCheck.h"

namespace {

namespace fs = std::filesystem;

using patrol::test::runGame;
using patrol::test::RunResult;

// The process id keeps test processes running side by side apart. Within one process the same name
// gives the same path, so whatever an earlier call left there is deleted and each run starts
// without saved settings.
fs::path freshDir(const std::string& name) {
  fs::path dir =
      fs::temp_directory_path() / ("patrolshift-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A file that cannot be opened gives an empty string, not an error, so callers that compare two
// files also need a sign that there was something to compare.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Built from the source directory given at compile time, so the tests do not depend on the folder
// they are started from.
const std::string kScript =
    std::string(PATROL_SOURCE_DIR) + "/tests/scripts/traffic-level-1.script";

TEST(Campaign, CheckPassesOnTheShippedContent) {
  RunResult r = runGame("check");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("0 errors"), std::string::npos) << r.output;
}

TEST(Campaign, AScriptPlaysFromLaunchToTheFirstTrafficCompletion) {
  // An empty data directory means the script starts with no progress saved by another run.
  fs::path data = freshDir("script");
  RunResult r = runGame("run --headless --script " + kScript + " --data-dir " + data.string());
  EXPECT_EQ(r.status, 0) << r.output;
  fs::remove_all(data);
}

// Scripts of what a player meets, each pressing only what a finger could.
TEST(Campaign, ThePlayerScriptsPass) {
  // `args` is appended straight after the data directory, which is why each non-empty value begins
  // with a space.
  struct Case {
    const char* script;
    const char* args;
  } cases[] = {{"menu-settings.script", ""},
               {"career-opening.script", " --start-scene CareerGamePlay"},
               {"career-reset.script", " --start-scene CareerGamePlay"},
               {"traffic-level-4-finale.script", " --start-scene CityLevelSelect"}};
  for (auto [script, args] : cases) {
    // Cleared again for every script, so that settings saved by one cannot change what the next
    // one meets.
    fs::path data = freshDir("player-script");
    RunResult r = runGame("run --headless --script " + std::string(PATROL_SOURCE_DIR) +
                          "/tests/scripts/" + script + " --data-dir " + data.string() + args);
    EXPECT_EQ(r.status, 0) << script << "\n" << r.output;
    fs::remove_all(data);
  }
}

TEST(Campaign, TheSameScriptGivesTheSameTraceTwice) {
  fs::path a = freshDir("trace-a"), b = freshDir("trace-b");
  RunResult ra = runGame("run --headless --script " + kScript + " --data-dir " + a.string() +
                         " --trace " + (a / "trace.jsonl").string());
  RunResult rb = runGame("run --headless --script " + kScript + " --data-dir " + b.string() +
                         " --trace " + (b / "trace.jsonl").string());
  // A failed assertion leaves the test here, before the directories are removed, so their traces
  // stay on disk.
  ASSERT_EQ(ra.status, 0) << ra.output;
  ASSERT_EQ(rb.status, 0) << rb.output;
  std::string ta = readFile(a / "trace.jsonl"), tb = readFile(b / "trace.jsonl");
  // Two missing or nearly empty traces would also be equal; the size shows that a real run was
  // recorded.
  EXPECT_GT(ta.size(), 10000u);
  // Compared as a plain truth value so that a failure prints a short message and not both whole
  // traces.
  EXPECT_TRUE(ta == tb) << "the two traces differ";
  fs::remove_all(a);
  fs::remove_all(b);
}

// The width and height a PNG file's header gives, or 0 x 0 if it is not a PNG.
std::pair<int, int> pngSize(const fs::path& file) {
  std::string bytes = readFile(file);
  // A PNG begins with an eight-byte signature holding "PNG" at bytes 1 to 3. The header chunk
  // follows, its length and type taking bytes 8 to 15, so width sits at 16 and height at 20, and
  // 24 bytes are the least that hold both.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  // Numbers in a PNG are stored high byte first. The bytes 0, 0, 2, 208 give 2 * 256 + 208 = 720.
  // The cast to unsigned matters: where char is signed, 208 would be read as a negative number and
  // spoil the result.
  auto word = [&](std::size_t at) {
    int v = 0;
    for (std::size_t i = at; i < at + 4; ++i)
      v = v << 8 | static_cast<unsigned char>(bytes[i]);
    return v;
  };
  return {word(16), word(20)};
}

// Recognised by the wording of the program's message, so the two must be changed together.
bool noOpenGl(const RunResult& r) {
  return r.output.find("cannot take screenshots") != std::string::npos;
}

TEST(Campaign, ScreenshotsOfAScriptedRunChangeNothingItDoes) {
  fs::path plain = freshDir("shots-plain"), shot = freshDir("shots");
  RunResult rp = runGame("run --headless --script " + kScript + " --data-dir " + plain.string() +
                         " --trace " + (plain / "trace.jsonl").string());
  // The main menu, the first shot of the opening, the bike handed over, the completion panel.
  std::string shots;
  // The times stay text because they go straight onto the command line; each pair adds one
  // --screenshot option with a time and a file.
  for (auto [time, name] : {std::pair{"7.2", "menu.png"},
                            {"75", "opening.png"},
                            {"139.45", "ride.png"},
                            {"199.6", "complete.png"}})
    shots += std::string(" --screenshot ") + time + " " + (shot / name).string();
  RunResult rs = runGame("run --headless --script " + kScript + " --data-dir " + shot.string() +
                         " --trace " + (shot / "trace.jsonl").string() + shots);
  // Comes before the exit statuses are judged, so that a machine without OpenGL is not taken for a
  // failing game.
  PATROL_NEED_GL(!noOpenGl(rs), rs.output);
  ASSERT_EQ(rp.status, 0) << rp.output;
  ASSERT_EQ(rs.status, 0) << rs.output;
  EXPECT_TRUE(readFile(plain / "trace.jsonl") == readFile(shot / "trace.jsonl"))
      << "the traces differ";
  for (const char* name : {"menu.png", "opening.png", "ride.png", "complete.png"}) {
    // A picture that was not written reads as empty and gives 0 x 0, so this checks both that the
    // file exists and that it has the right size.
    EXPECT_EQ(pngSize(shot / name), std::make_pair(1280, 720)) << name;
    EXPECT_NE(rs.output.find((shot / name).string()), std::string::npos) << rs.output;
  }
  fs::remove_all(plain);
  fs::remove_all(shot);
}

TEST(Campaign, AScreenshotThatCannotBeMadeFailsTheRunAndSaysWhich) {
  fs::path data = freshDir("shots-bad");
  struct Case {
    std::string shot;  // the --screenshot arguments
    std::string says;  // what the message names
  } cases[] = {
      {"5 " + (data / "late.png").string(), "the run ended at 2.00 s, before 5 s"},
      {"1 " + (data / "no-such-folder" / "x.png").string(), "cannot write the screenshot"},
  };
  // The run is limited to 2 s. A shot at 5 s is therefore never reached, while the one at 1 s is
  // reached but its folder does not exist; both must end in a non-zero status.
  for (const Case& c : cases) {
    RunResult r = runGame("run --headless --max-seconds 2 --data-dir " + data.string() +
                          " --screenshot " + c.shot);
    PATROL_NEED_GL(!noOpenGl(r), r.output);
    EXPECT_NE(r.status, 0) << c.shot << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.shot << "\n" << r.output;
  }
  fs::remove_all(data);
}

TEST(Campaign, TheBotCompletesEveryLevelAndProgressIsSaved) {
  fs::path data = freshDir("autoplay");
  RunResult r = runGame("run --headless --autoplay --data-dir " + data.string());
  EXPECT_EQ(r.status, 0) << r.output;
  // The space added after each name keeps "traffic level 1" from matching a longer number such as
  // 10.
  for (const char* level : {"traffic level 1", "traffic level 5", "forest level 1",
                            "forest level 5", "village level 1", "village level 2"})
    EXPECT_NE(r.output.find(std::string(level) + " "), std::string::npos) << level << "\n"
                                                                          << r.output;
  EXPECT_EQ(r.output.find("failed"), std::string::npos) << r.output;
  // Opens the same directory again once the game has exited, so these values come from what was
  // saved and not from the memory of the run.
  patrol::FileSettings settings(data);
  EXPECT_TRUE(settings.hasKey("mode"));
  EXPECT_EQ(settings.getInt("Level21"), 1);
  EXPECT_EQ(settings.getInt("Level23"), 1);
  fs::remove_all(data);
}

// A player with only a keyboard steers, throttles and brakes either fully or not at all; no
// level may ask for finer control than that.
TEST(Campaign, TheBotDrivingOnlyAsTheKeysCanCompletesEveryLevel) {
  fs::path data = freshDir("autoplay-keys");
  RunResult r = runGame("run --headless --autoplay --keyboard-only --data-dir " + data.string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("village level 2 "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("failed"), std::string::npos) << r.output;
  // Checked separately from "failed", since a level given up for lack of time is reported in other
  // words.
  EXPECT_EQ(r.output.find("timed out"), std::string::npos) << r.output;
  fs::remove_all(data);
}

}  // namespace

TEST(Campaign, TheTrafficBenchmarkPrintsOneLineOfFigures) {
  RunResult r = runGame("bench traffic --cars 8 --triggers 4 --frames 60");
  EXPECT_EQ(r.status, 0) << r.output;
  // The starting values matter when parsing stops early: a figure that was not read keeps its 0 or
  // -1 and cannot pass for a measurement.
  int frames = 0, entries = 0, consumed = 0;
  double setup = -1, mean = -1, median = -1;
  long rss = -1;
  // Seven pointers are passed but six is a full match, because %n stores the number of characters
  // read so far without counting as a field. It equals the output's length only if nothing follows
  // the line.
  int fields = std::sscanf(r.output.c_str(),
                           "frames=%d entries=%d setup_ms=%lf mean_frame_us=%lf "
                           "median_frame_us=%lf peak_rss_kb=%ld\n%n",
                           &frames, &entries, &setup, &mean, &median, &rss, &consumed);
  ASSERT_EQ(fields, 6) << r.output;
  EXPECT_EQ(static_cast<std::size_t>(consumed), r.output.size()) << "one line only: " << r.output;
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(entries, 4);  // the four cars that start inside the four gates
  EXPECT_GE(setup, 0);
  EXPECT_GT(median, 0);
  EXPECT_GT(rss, 0);
}
