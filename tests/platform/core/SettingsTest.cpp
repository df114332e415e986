#include "platform/app/FileSettings.h"
#include "platform/core/Settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace patrol {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("patrolshift-settings-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(counter()++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  static int& counter() {
    static int n = 0;
    return n;
  }
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SettingsStore, MissingKeysReadZeroAndBadKeysAreRejectedWhole) {
  MemorySettings s;
  EXPECT_EQ(s.getInt("mode"), 0);
  for (const char* bad : {"", "has space", "new\nline", "eq=uals", "ünï"}) {
    SettingsWrite w = s.setInt(bad, 1);
    EXPECT_FALSE(w.ok) << bad;
    EXPECT_FALSE(w.error.empty());
  }
  EXPECT_TRUE(s.values().empty());
  EXPECT_FALSE(s.setInt(std::string(129, 'k'), 1).ok);
}

TEST(FileSettings, ValuesSurviveANewProcess) {
  TempDir dir;
  pid_t child = ::fork();
  if (child == 0) {
    FileSettings s(dir.path);
    s.setInt("mode", 2);
    s.setInt("Level21", 1);
    s.setInt("mode", 3);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  FileSettings again(dir.path);
  EXPECT_EQ(again.getInt("mode"), 3);
  EXPECT_EQ(again.getInt("Level21"), 1);
  EXPECT_EQ(again.getInt("Level23"), 0);
}

TEST(FileSettings, AKillAtAnyPointLeavesTheOldOrTheNewFileWhole) {
  std::mt19937 rng(7);
  for (int run = 0; run < 40; ++run) {
    TempDir dir;
    {
      FileSettings seed(dir.path);
      seed.setInt("counter", 0);
    }
    pid_t child = ::fork();
    if (child == 0) {
      FileSettings s(dir.path);
      for (int i = 1;; ++i) {
        s.setInt("counter", i);
        s.setInt("other" + std::to_string(i % 7), i);
      }
    }
    ::usleep(std::uniform_int_distribution<int>(200, 20000)(rng));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::string why;
    auto parsed = FileSettings::parse(readFile(dir.path / "settings.txt"), &why);
    ASSERT_TRUE(parsed.has_value()) << "run " << run << ": " << why;
    ASSERT_TRUE(parsed->count("counter")) << "run " << run;
    FileSettings after(dir.path);  // an unfinished temporary file is no concern of the load
    EXPECT_TRUE(after.messages().empty()) << after.messages();
    EXPECT_GE(after.getInt("counter"), 0);
  }
}

TEST(FileSettings, ACorruptFileIsSetAsideAndReported) {
  struct Case {
    const char* text;
  };
  for (Case c : {Case{"garbage"}, Case{"# patrolshift settings 1\nmode=abc\n"},
                 Case{"# patrolshift settings 1\nmode=1\nmode=2\n"},
                 Case{"# patrolshift settings 1\nmode=1"},
                 Case{"# patrolshift settings 1\nmode=99999999999\n"}, Case{""}}) {
    TempDir dir;
    { std::ofstream(dir.path / "settings.txt") << c.text; }
    FileSettings s(dir.path);
    EXPECT_EQ(s.getInt("mode"), 0) << c.text;
    EXPECT_NE(s.messages().find((dir.path / "settings.txt").string()), std::string::npos)
        << s.messages();
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path))
      if (e.path().filename().string().find("settings.txt.corrupt-") == 0) ++aside;
    EXPECT_EQ(aside, 1) << c.text;
    // The store works on: the next write makes a clean file.
    s.setInt("mode", 1);
    EXPECT_EQ(FileSettings(dir.path).getInt("mode"), 1);
  }
}

TEST(FileSettings, AnUnwritableFolderKeepsTheGameRunningOnMemoryWithOneMessage) {
  TempDir dir;
  { std::ofstream(dir.path / "not-a-folder") << "x"; }
  FileSettings s(dir.path / "not-a-folder" / "patrolshift");
  EXPECT_TRUE(s.setInt("mode", 2).ok);
  EXPECT_TRUE(s.setInt("sound", 0).ok);
  EXPECT_EQ(s.getInt("mode"), 2);
  EXPECT_EQ(s.getInt("sound"), 0);
  EXPECT_FALSE(s.persistent());
  std::string m = s.messages();
  EXPECT_NE(m.find("cannot save settings"), std::string::npos);
  EXPECT_EQ(m.find("cannot save settings"), m.rfind("cannot save settings"));  // said once
}

// A temporary file next to the settings may be another process's write in progress: loading and
// writing leave it be, and it never passes for the settings.
TEST(FileSettings, TemporaryFilesOfOtherWritesAreLeftAlone) {
  TempDir dir;
  { std::ofstream(dir.path / "settings.txt") << "# patrolshift settings 1\nmode=2\n"; }
  for (const char* name : {"settings.txt.tmp", "settings.txt.tmp-a1B2c3"})
    std::ofstream(dir.path / name) << "# patrolshift settings 1\nmode=";
  FileSettings s(dir.path);
  EXPECT_EQ(s.getInt("mode"), 2);
  s.setInt("mode", 3);
  s.setInt("sound", 1);
  EXPECT_EQ(readFile(dir.path / "settings.txt.tmp"), "# patrolshift settings 1\nmode=");
  EXPECT_EQ(readFile(dir.path / "settings.txt.tmp-a1B2c3"), "# patrolshift settings 1\nmode=");
  int files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.path))
    ++files;
  EXPECT_EQ(files, 3);  // no temporary file of its own left behind
  EXPECT_EQ(FileSettings(dir.path).getInt("mode"), 3);
}

// A run that does not hold the data folder reads the progress and plays on it, changing nothing
// on disk, a broken file included (the run that holds the folder sets that aside).
TEST(FileSettings, AReadOnlyStoreReadsTheFileAndKeepsItsChangesInMemory) {
  TempDir dir;
  const std::string saved = "# patrolshift settings 1\nLevel21=1\nmode=2\n";
  { std::ofstream(dir.path / "settings.txt") << saved; }
  FileSettings s(dir.path, "settings.txt", SettingsAccess::ReadOnly);
  EXPECT_EQ(s.getInt("mode"), 2);
  EXPECT_TRUE(s.setInt("mode", 3).ok);
  EXPECT_EQ(s.getInt("mode"), 3);
  EXPECT_FALSE(s.persistent());
  EXPECT_TRUE(s.messages().empty()) << s.messages();
  EXPECT_EQ(readFile(dir.path / "settings.txt"), saved);

  { std::ofstream(dir.path / "settings.txt") << "garbage"; }
  FileSettings broken(dir.path, "settings.txt", SettingsAccess::ReadOnly);
  EXPECT_EQ(broken.getInt("mode"), 0);
  EXPECT_NE(broken.messages().find("unreadable"), std::string::npos);
  EXPECT_EQ(readFile(dir.path / "settings.txt"), "garbage");
}

// What is wrong is said as it is, once: a folder where the file belongs, a folder that cannot be
// made (not the missing folder that follows from it).
TEST(FileSettings, AFolderInTheWayOrAFolderThatCannotBeMadeIsNamedOnce) {
  TempDir dir;
  fs::create_directories(dir.path / "settings.txt");
  FileSettings s(dir.path);
  s.setInt("mode", 2);
  s.setInt("mode", 3);
  EXPECT_EQ(s.getInt("mode"), 3);
  std::string m = s.messages();
  EXPECT_NE(m.find("is a folder"), std::string::npos) << m;
  EXPECT_EQ(m.find("empty"), std::string::npos) << m;
  EXPECT_EQ(m.find('\n'), m.size() - 1) << m;  // one line
  EXPECT_TRUE(fs::is_directory(dir.path / "settings.txt"));

  // /sys refuses new folders to everyone, root included.
  if (!fs::is_directory("/sys/kernel")) GTEST_SKIP() << "no /sys here";
  FileSettings sys("/sys/patrolshift-test/data");
  sys.setInt("mode", 1);
  EXPECT_NE(sys.messages().find("cannot create /sys/patrolshift-test"), std::string::npos)
      << sys.messages();
  EXPECT_EQ(sys.messages().find("No such file"), std::string::npos) << sys.messages();
}

}  // namespace
}  // namespace patrol
