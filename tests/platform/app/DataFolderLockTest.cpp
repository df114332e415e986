#include "platform/app/DataFolderLock.h"
#include "platform/app/FileSettings.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/Settings.h"

namespace patrol {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

struct TempDir {
  fs::path path;
  TempDir() {
    static int n = 0;
    path = fs::temp_directory_path() /
           ("patrolshift-lock-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(DataFolderLock, OneRunHoldsTheFolderAndTheNextGetsItWhenTheFirstEnds) {
  TempDir dir;
  {
    DataFolderLock first = DataFolderLock::acquire(dir.path / "data", milliseconds(0));
    ASSERT_TRUE(first.held()) << first.why();
    DataFolderLock second = DataFolderLock::acquire(dir.path / "data", milliseconds(0));
    EXPECT_EQ(second.state(), DataFolderLock::State::Busy);
    // The message names the holder and the folder.
    EXPECT_NE(second.why().find("process " + std::to_string(::getpid())), std::string::npos)
        << second.why();
    EXPECT_NE(second.why().find((dir.path / "data").string()), std::string::npos);
    DataFolderLock moved = std::move(first);  // still held, by its new owner
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(DataFolderLock::acquire(dir.path / "data", milliseconds(0)).state(),
              DataFolderLock::State::Busy);
  }
  EXPECT_TRUE(DataFolderLock::acquire(dir.path / "data", milliseconds(0)).held());
}

TEST(DataFolderLock, AFolderThatCannotBeMadeIsUnavailableWithTheRealCause) {
  TempDir dir;
  { std::ofstream(dir.path / "file") << "x"; }
  DataFolderLock lock = DataFolderLock::acquire(dir.path / "file" / "data", milliseconds(0));
  EXPECT_EQ(lock.state(), DataFolderLock::State::Unavailable);
  EXPECT_NE(lock.why().find("Not a directory"), std::string::npos) << lock.why();
}

// One of two runs on one data folder, opened as the game opens it: it takes the lock, or with
// `lockless` behaves as a build whose platform has no lock; then it writes until it is killed,
// sending one byte on `report` after each write that reached the disk ('F' and stopping if one
// did not).
[[noreturn]] void writeUntilKilled(const fs::path& dir, bool lockless, int report, int who) {
  DataFolderLock lock;
  SettingsAccess access = SettingsAccess::ReadWrite;
  if (!lockless) {
    lock = DataFolderLock::acquire(dir, milliseconds(0));
    if (!lock.held()) access = SettingsAccess::ReadOnly;
  }
  FileSettings s(dir, "settings.txt", access);
  for (int i = 1;; ++i) {
    s.setInt("counter", i);
    s.setInt("writer" + std::to_string(who), i);
    if (s.readOnly()) continue;
    if (!s.persistent()) {
      [[maybe_unused]] ssize_t n = ::write(report, "F", 1);
      ::_exit(4);
    }
    if (::write(report, "w", 1) != 1) ::_exit(3);
  }
}

// Two runs writing one folder, both killed at a moment that differs every round: the settings
// file is whole each time (both with the lock and with two writers at once), and the next load
// neither complains nor loses the seeded progress.
TEST(DataFolderLock, TwoRunsWritingAndKilledNeverLeaveABrokenFile) {
  std::mt19937 rng(14);
  for (bool lockless : {false, true}) {
    int broken = 0;
    std::string failures;
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
      TempDir dir;
      FileSettings(dir.path).setInt("Level21", 1);  // progress from an earlier run
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      pid_t children[2];
      for (int who = 0; who < 2; ++who) {
        children[who] = ::fork();
        ASSERT_GE(children[who], 0);
        if (children[who] == 0) {
          ::close(fds[0]);
          writeUntilKilled(dir.path, lockless, fds[1], who);
        }
      }
      ::close(fds[1]);
      // Kill after a few completed writes: the next one is under way at a point that varies.
      // Meanwhile the file is read as a new run would find it at that moment: whole every time.
      int wanted = std::uniform_int_distribution<int>(1, 8)(rng);
      std::string torn;
      for (int got = 0; got < wanted;) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) {
          torn = "no run wrote for 10 s; ";
          break;
        }
        char buf[8];
        ssize_t n = ::read(fds[0], buf, std::min<std::size_t>(sizeof buf, wanted - got));
        if (n > 0 && std::string_view(buf, static_cast<std::size_t>(n)).find('F') ==
                         std::string_view::npos) {
          got += static_cast<int>(n);
        } else {
          torn = "a write failed; ";
          break;
        }
        std::string whyNow;
        if (torn.empty() && !FileSettings::parse(readFile(dir.path / "settings.txt"), &whyNow))
          torn = "while running, " + whyNow + "; ";
      }
      for (pid_t c : children)
        ::kill(c, SIGKILL);
      for (pid_t c : children)
        ::waitpid(c, nullptr, 0);
      ::close(fds[0]);

      std::string why;
      auto parsed = FileSettings::parse(readFile(dir.path / "settings.txt"), &why);
      FileSettings after(dir.path);
      if (!torn.empty() || !parsed || !parsed->count("counter") || after.getInt("Level21") != 1 ||
          !after.messages().empty()) {
        ++broken;
        failures += "round " + std::to_string(round) + ": " + torn + why + after.messages() + "\n";
      }
    }
    EXPECT_EQ(broken, 0) << (lockless ? "without" : "with") << " the lock, " << broken
                         << " broken files or failed writes in " << rounds << " rounds:\n"
                         << failures;
  }
}

}  // namespace
}  // namespace patrol
