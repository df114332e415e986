/*
 * Drives DesktopApp with a shell script in place of the system's link opener and checks which
 * arguments reach it. The fixture gives each test its own directory with the script and a calls
 * folder, where the script leaves one file per run. openUrl returns without waiting for the
 * script, so a test first polls for the record with nextCall, then lets expectAllReaped drain the
 * child processes, and looks for unwanted files last, when no opener can still create one.
 */
#include "platform/app/DesktopApp.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace patrol {
namespace {

namespace fs = std::filesystem;

// A stand-in for xdg-open that records its arguments: the count on the first line, then each
// argument followed by a NUL byte, written to a file named after its process once complete.
struct DesktopAppOpener : ::testing::Test {
  fs::path dir;
  fs::path script;

  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("patrol-opener-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run may have left this directory behind under a reused process id, and its old
    // records would be taken for new calls.
    fs::remove_all(dir);
    fs::create_directories(dir / "calls");
    script = dir / "opener";
    // The record is built under a dot name and renamed at the end, so a poller sees either no call
    // file or a whole one. $$ is the shell's process id, which keeps openers running at the same
    // time apart.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "out='" << (dir / "calls").string() << "'\n"
                          << "printf '%s\\n' \"$#\" > \"$out/.part.$$\"\n"
                          << "for a in \"$@\"; do printf '%s\\000' \"$a\" >> \"$out/.part.$$\"; "
                             "done\n"
                          << "mv \"$out/.part.$$\" \"$out/call.$$\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The arguments of the one recorded call, waiting for it to arrive (the app does not wait).
  std::vector<std::string> nextCall() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      for (auto& entry : fs::directory_iterator(dir / "calls")) {
        if (entry.path().filename().string().rfind("call.", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        // Taking the record away makes the next nextCall wait for a new one instead of reading
        // this again.
        fs::remove(entry.path());
        std::string all = text.str();
        auto newline = all.find('\n');
        std::vector<std::string> args;
        std::string rest = all.substr(newline + 1);
        // For one address the file holds "1", a newline, the address and a NUL: one pass takes the
        // address and leaves at equal to rest.size(). An opener run without arguments leaves rest
        // empty, and the loop is skipped.
        for (std::size_t at = 0; at < rest.size();) {
          auto nul = rest.find('\0', at);
          args.push_back(rest.substr(at, nul - at));
          at = nul + 1;
        }
        EXPECT_EQ(all.substr(0, newline), std::to_string(args.size()));
        return args;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the opener never ran";
    return {};
  }
  // Looks once without waiting, so a false result is conclusive after expectAllReaped has
  // succeeded.
  bool anyCall() {
    for (auto& entry : fs::directory_iterator(dir / "calls"))
      if (entry.path().filename().string().rfind("call.", 0) == 0) return true;
    return false;
  }
  // Waits until every opener started has been collected.
  void expectAllReaped(DesktopApp& app) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (app.reapFinished() != 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(app.reapFinished(), 0u);
  }
};

TEST_F(DesktopAppOpener, AddressesWithShellCharactersArriveAsOneLiteralArgument) {
  DesktopApp app("com.patrolshift.game", script.string());
  fs::path canary = dir / "canary";
  // ${IFS} expands to whitespace in a shell, so these carry a command without the literal space
  // that openUrl refuses. If a shell interpreted one, touch or tee would create the canary.
  const std::vector<std::string> addresses{
      "https://play.google.com/store/apps/details?id=com.patrolshift.game",
      "https://example.com/a;touch${IFS}" + canary.string(),
      "https://example.com/$(touch${IFS}" + canary.string() + ")",
      "https://example.com/it's|tee${IFS}" + canary.string(),
      "https://example.com/?a=1&b=2&&touch${IFS}" + canary.string(),
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    // Ends the test on a refusal; otherwise nextCall would wait out its 20 seconds.
    ASSERT_TRUE(app.openUrl(address));
    EXPECT_EQ(nextCall(), std::vector<std::string>{address});
  }
  expectAllReaped(app);
  EXPECT_FALSE(fs::exists(canary));
}

TEST_F(DesktopAppOpener, AnythingButAPlainWebAddressIsRefusedAndNothingRuns) {
  DesktopApp app("com.patrolshift.game", script.string());
  const std::vector<std::string> refused{
      "",
      "javascript:alert(1)",
      "file:///etc/passwd",
      "ftp://example.com/x",
      "--help",
      "https://",
      "https://example.com/a b",
      "https://example.com/\"; touch /tmp/x; \"",
      "https://example.com/`id`",
      "https://example.com/x\nhttps://evil.example",
      "https://exa mple.com/",
  };
  for (const std::string& address : refused)
    EXPECT_FALSE(app.openUrl(address)) << address;
  // A safe address afterwards is the only one the opener ever sees.
  ASSERT_TRUE(app.openUrl("https://example.com/"));
  EXPECT_EQ(nextCall(), std::vector<std::string>{"https://example.com/"});
  expectAllReaped(app);
  EXPECT_FALSE(anyCall());
}

TEST_F(DesktopAppOpener, AMissingOpenerIsReportedAsNotOpened) {
  // The failed start has to show in openUrl's own result, and it leaves no child to collect.
  DesktopApp app("com.patrolshift.game", (dir / "no-such-opener").string());
  EXPECT_FALSE(app.openUrl("https://example.com/"));
  EXPECT_EQ(app.reapFinished(), 0u);
}

TEST(DesktopApp, IdentifierAndQuit) {
  DesktopApp defaults;
  EXPECT_EQ(defaults.applicationId(), "com.patrolshift.game");
  DesktopApp app("org.example.patrol");
  EXPECT_EQ(app.applicationId(), "org.example.patrol");
  EXPECT_FALSE(app.quitRequested());
  app.quit();
  EXPECT_TRUE(app.quitRequested());
}

}  // namespace
}  // namespace patrol
