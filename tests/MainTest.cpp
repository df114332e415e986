// The command line's answers to numbers, names and files it cannot use: an exit status that
// says so and one clear line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;

using patrol::test::runGame;
using patrol::test::RunResult;

struct Folder {
  fs::path path;
  explicit Folder(const std::string& name)
      : path(fs::temp_directory_path() /
             ("patrolshift-cli-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

TEST(CommandLine, WhatARunCannotUseIsAnErrorWithItsReason) {
  Folder dir("refusals");
  const std::string data = " --data-dir " + (dir.path / "data").string();
  const std::string waitLong = (dir.path / "long.script").string();
  // 40 000 000 s of waiting, then an expectation true at the start: the time limit ends the
  // wait, so the run is a failure, not a pass after no frames at all.
  std::ofstream(waitLong) << "wait 40000000\nexpect scene Splash\n";
  struct Case {
    std::string args;
    int status;
    const char* fragment;
  } cases[] = {
      {"run --headless --max-seconds nan", 2, "--max-seconds nan is not a number of seconds"},
      {"run --headless --max-seconds 0", 2, "--max-seconds 0 would stop before the first frame"},
      {"run --headless --max-seconds 2e17", 2, "2e+17 s is more than a run can count"},
      {"run --headless --max-seconds inf", 2, "inf is not a number of seconds"},
      {"run --headless --script " + dir.path.string(), 2, "is a folder, not a file"},
      {"run --headless --start-scene NoSuch", 2, "no scene named \"NoSuch\""},
      {"play --start-scene NoSuch", 2, "no scene named \"NoSuch\""},
      {"play --screenshot-after nan --screenshot x.png", 2, "--screenshot-after nan is not a"},
      {"run --headless --screenshot inf x.png", 2, "the time must be a number of seconds"},
      {"run --headless --max-seconds 1 --script " + waitLong, 1, "stopped after 1 s"},
  };
  for (const Case& c : cases) {
    RunResult r = runGame(c.args + data);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.fragment), std::string::npos) << c.args << "\n" << r.output;
  }
}

// A screenshot that cannot be written fails the run with that one reason, not a second line
// saying the run never reached it.
TEST(CommandLine, AnUnwritableScreenshotIsOneLine) {
  Folder dir("shot");
  std::string shot = (dir.path / "no-such-folder" / "shot.png").string();
  RunResult r = runGame("run --headless --max-seconds 1 --data-dir " +
                        (dir.path / "data").string() + " --screenshot 0.5 " + shot);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("cannot write the screenshot " + shot), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("no screenshot"), std::string::npos) << r.output;
}

}  // namespace
