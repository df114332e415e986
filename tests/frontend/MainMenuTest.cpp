/*
 * Calls the main menu's handlers and reads the outcome from the settings store, the active
 * objects, the volume and the trace of clicks and advertising calls. The sound tests build one
 * MenuRun after another over the same directory, so what one run stored decides how the next one
 * starts. The other tests share an in-memory world whose trace is cleared after the menu's start.
 * The key "sound" holds the state, while "music" is written once Soundoff is pressed and marks
 * that the player has chosen. The menu reads both in its start, so a frame must run before
 * anything is checked.
 */
#include "frontend/MainMenu.h"
#include "platform/app/FileSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <optional>

#include "frontend/FrontendKit.h"
#include "platform/core/Settings.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

namespace fs = std::filesystem;

// One run of the application, opened at the main menu, its settings kept in `dataDir` so the next
// run finds them. The toggles start both shown and the volume at 0.5, so any change shows.
struct MenuRun {
  test::TestWorld w;
  // Set while the scene is being built, and good only as long as that scene stays loaded.
  MainMenu* menu = nullptr;

  explicit MenuRun(const fs::path& dataDir) {
    // The store has to be in place before the load, because the menu reads the sound keys in its
    // first frame.
    w.rt.setSettingsStore(std::make_unique<FileSettings>(dataDir));
    w.addScene("MainMenu", [this](Scene& s) {
      GameObject& root = s.createObject("MainMenu");
      for (const char* name : {"Setting", "Exit", "loadingpanel"})
        s.createObject(name).setActiveQuiet(false);
      for (const char* name : {"Play", "soundon", "soundoff"})
        s.createObject(name);
      menu = &root.addComponent<MainMenu>();
      test::bindSlotsByName(*menu, root, w.registry);
    });
    w.addScene("ModeSelect", [](Scene&) {});
    w.addScene("PoliceMeeting", [](Scene&) {});
    w.rt.setMasterVolume(0.5f);
    // The clock begins stopped, so a time scale of 1 after the first frame can only come from the
    // menu's start.
    w.rt.setTimeScale(0);
    w.load("MainMenu");
    w.frames(1);  // the menu's start
  }
  int setting(const char* key) { return w.rt.settingsStore().getInt(key); }
  // An absent key reads as 0 through setting(), so this is what tells a missing mark from a stored
  // 0.
  bool stored(const char* key) { return w.rt.settingsStore().hasKey(key); }
};

struct MainMenuSound : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate
    // processes out of each other's files.
    dir = fs::temp_directory_path() /
          ("patrol-menu-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(MainMenuSound, FirstRunSwitchesTheSoundOnWithoutMarkingAChoice) {
  MenuRun run(dir);
  EXPECT_EQ(run.setting("sound"), 1);
  EXPECT_FALSE(run.stored("music"));
  // The control on show is the one that leads to the other state: while the sound is on, soundoff
  // is visible and soundon is hidden.
  EXPECT_TRUE(run.w.active("soundoff"));
  EXPECT_FALSE(run.w.active("soundon"));
  EXPECT_FLOAT_EQ(run.w.rt.masterVolume(), 1);
  EXPECT_TRUE(run.w.rt.screenNeverSleeps());
  EXPECT_FLOAT_EQ(run.w.rt.timeScale(), 1);
  EXPECT_EQ(test::adCalls(run.w.trace), std::vector<std::string>{"ShowAdaptiveTopBanner"});
}

TEST_F(MainMenuSound, SoundOnBeforeAnySoundOffLeavesTheChoiceUnmarked) {
  MenuRun run(dir);
  run.menu->Soundon();
  EXPECT_EQ(run.setting("sound"), 1);
  EXPECT_FALSE(run.stored("music"));
  EXPECT_FLOAT_EQ(run.w.rt.masterVolume(), 1);
}

TEST_F(MainMenuSound, SoundOffActsAtOnceOnTheVolumeButTheTogglesWaitForTheNextStart) {
  MenuRun run(dir);
  run.menu->Soundoff();
  EXPECT_FLOAT_EQ(run.w.rt.masterVolume(), 0);
  EXPECT_EQ(run.setting("music"), 1);
  EXPECT_EQ(run.setting("sound"), 0);
  // The toggles still stand as the start left them for sound 1, although the store already holds
  // 0. They swap when the next start reads it.
  EXPECT_TRUE(run.w.active("soundoff"));
  EXPECT_FALSE(run.w.active("soundon"));
  EXPECT_EQ(run.w.count("play", "click"), 0u);  // the sound controls make no click
}

// What the menu shows after the application is started again.
struct RestartCase {
  const char* name;
  std::vector<std::pair<const char*, int>> storedBefore;  // written to the store before run 1
  std::vector<void (MainMenu::*)()> pressed;              // pressed during run 1
  int sound;
  bool musicMarked;
  std::optional<bool> soundonShown, soundoffShown;  // nullopt: as the scene laid it out
  float volume;
};

// Each case passes one directory through three owners in turn: a seeding store, a first run and
// the restarted run that is checked. Soundoff followed by Soundon ends with sound 1, like an
// untouched menu, but the mark in "music" stays.
TEST_F(MainMenuSound, TheStoredChoiceTakesEffectAtTheNextStart) {
  const std::vector<RestartCase> cases{
      {"nothing pressed", {}, {}, 1, false, false, true, 1},
      {"Soundoff", {}, {&MainMenu::Soundoff}, 0, true, true, false, 0},
      {"Soundoff then Soundon",
       {},
       {&MainMenu::Soundoff, &MainMenu::Soundon},
       1,
       true,
       false,
       true,
       1},
      {"Soundon only", {}, {&MainMenu::Soundon}, 1, false, false, true, 1},
      // Neither 0 nor 1: the toggles keep their layout and the volume stays where it was.
      {"sound 2 after a choice",
       {{"music", 1}, {"sound", 2}},
       {},
       2,
       true,
       std::nullopt,
       std::nullopt,
       0.5f},
  };
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use the fixture's one directory, so without this wipe a case would start from the
    // choice stored by the one before.
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      FileSettings seed(dir);
      for (auto [key, value] : c.storedBefore)
        seed.setInt(key, value);
    }
    {
      MenuRun first(dir);
      for (auto press : c.pressed)
        (first.menu->*press)();
    }
    MenuRun again(dir);
    EXPECT_EQ(again.setting("sound"), c.sound);
    EXPECT_EQ(again.stored("music"), c.musicMarked);
    EXPECT_EQ(again.setting("music"), c.musicMarked ? 1 : 0);
    // MenuRun lays out both toggles visible, so true is the expected state where the start leaves
    // them alone.
    EXPECT_EQ(again.w.active("soundon"), c.soundonShown.value_or(true));
    EXPECT_EQ(again.w.active("soundoff"), c.soundoffShown.value_or(true));
    EXPECT_FLOAT_EQ(again.w.rt.masterVolume(), c.volume);
    EXPECT_EQ(test::adCalls(again.w.trace), std::vector<std::string>{"ShowAdaptiveTopBanner"});
  }
}

// The menu's panels and links, in a run with an in-memory store.
struct MainMenuScene : ::testing::Test {
  test::TestWorld w;
  MainMenu* menu = nullptr;
  void SetUp() override {
    w.addScene("MainMenu", [this](Scene& s) {
      GameObject& root = s.createObject("MainMenu");
      s.createObject("Play");
      menu = &root.addComponent<MainMenu>();
      test::bindSlotsByName(*menu, root, w.registry);
    });
    w.addScene("ModeSelect", [](Scene&) {});
    w.addScene("PoliceMeeting", [](Scene&) {});
    w.load("MainMenu");
    w.frames(1);
    // Drops the banner request made by the menu's start, so that a test counts only what its own
    // handlers did.
    w.trace.clear();
  }
};

TEST_F(MainMenuScene, PanelsSwapWithTheirBanners) {
  struct Step {
    void (MainMenu::*handler)();
    bool play, setting, exit;
    std::vector<std::string> ads;
  };
  // The steps run in order on one menu, each from the state the last one left: settings and back,
  // then exit and back. The advertising calls are compared in sequence too, and the sequence
  // differs: setting shows the rectangle before it hides the top banner, while exit hides the
  // banner first.
  const std::vector<Step> walk{
      {&MainMenu::setting, false, true, false, {"ShowBottomLeftRectangle", "HideTopBanner"}},
      {&MainMenu::settingback,
       true,
       false,
       false,
       {"HideBottomLeftBanner", "ShowAdaptiveTopBanner"}},
      {&MainMenu::exit, false, false, true, {"HideTopBanner", "ShowBottomLeftRectangle"}},
      {&MainMenu::exitno, true, false, false, {"HideBottomLeftBanner", "ShowAdaptiveTopBanner"}},
  };
  for (std::size_t i = 0; i < walk.size(); ++i) {
    SCOPED_TRACE(i);
    w.trace.clear();
    // Through a local reference: GCC 12's sanitizers mis-instrument `member->*handler`.
    MainMenu& controller = *menu;
    (controller.*walk[i].handler)();
    EXPECT_EQ(w.count("play", "click"), 1u);
    EXPECT_EQ(w.active("Play"), walk[i].play);
    EXPECT_EQ(w.active("Setting"), walk[i].setting);
    EXPECT_EQ(w.active("Exit"), walk[i].exit);
    EXPECT_EQ(test::adCalls(w.trace), walk[i].ads);
    // The top banner goes with the main panel; the rectangle takes its place otherwise.
    EXPECT_EQ(w.ads.top, walk[i].play);
    EXPECT_EQ(w.ads.bottomLeft, !walk[i].play);
  }
}

TEST_F(MainMenuScene, ExitYesQuitsTheApplication) {
  menu->exityes();
  EXPECT_EQ(w.count("play", "click"), 1u);
  // The quit must both reach the application object and leave the runtime's own request flag set.
  EXPECT_TRUE(w.app.quitCalled);
  EXPECT_TRUE(w.rt.quitRequested());
}

TEST_F(MainMenuScene, StartButtonShowsTheLoadingPanelAndLoadsTheModeSelectionThreeSecondsLater) {
  double t0 = w.rt.time();
  menu->StartButton();
  EXPECT_EQ(w.count("play", "click"), 1u);
  EXPECT_TRUE(w.active("loadingpanel"));
  // The two checks bracket the delay: at 2.95 s the menu is still active and at 3.05 s the next
  // scene is. The margin leaves room for the load to fall on a frame boundary.
  w.untilTime(t0 + 3 - 0.05);
  EXPECT_EQ(w.rt.activeScene().name, "MainMenu");
  w.untilTime(t0 + 3 + 0.05);
  EXPECT_EQ(w.rt.activeScene().name, "ModeSelect");
}

TEST_F(MainMenuScene, GarrageGoesStraightToTheStation) {
  menu->garrage();
  EXPECT_EQ(w.count("play", "click"), 1u);
  w.frames(1);
  EXPECT_EQ(w.rt.activeScene().name, "PoliceMeeting");
}

TEST_F(MainMenuScene, SteeringAndButtonsPickTheControlScheme) {
  auto& scheme = w.object("control").component<ControlScheme>();
  menu->steering();
  EXPECT_EQ(scheme.scheme(), ControlScheme::kSteeringWheel);
  menu->buttons();
  EXPECT_EQ(scheme.scheme(), ControlScheme::kButtons);
  EXPECT_EQ(w.count("play", "click"), 0u);
}

TEST_F(MainMenuScene, LinksOpenTheirAddressesSilently) {
  w.app.id = "com.example.patrol";
  menu->PrivacyPolicy();
  menu->MoreGames();
  menu->RateUs();
  const std::vector<std::string> opened{
      menu->PrivacyPolicyAddress, menu->MoreGamesAddress,
      "https://play.google.com/store/apps/details?id=com.example.patrol"};
  EXPECT_EQ(w.app.opened, opened);
  EXPECT_EQ(w.count("play", "click"), 0u);
  // With position 0, rfind can match only at the very start, which makes this a prefix test.
  for (const std::string& address : w.app.opened)
    EXPECT_TRUE(address.rfind("https://", 0) == 0) << address;
}

TEST_F(MainMenuScene, RateUsJoinsTheContentsStoreAddressAndTheIdentifierAsTheyAre) {
  menu->StorePageAddress = "https://store.example/app?id=";
  // Capitals, the underscore and the hyphen must all come through, so the identifier is neither
  // escaped nor changed in case.
  w.app.id = "org.Example_App-2";
  menu->RateUs();
  ASSERT_EQ(w.app.opened.size(), 1u);
  EXPECT_EQ(w.app.opened[0], "https://store.example/app?id=org.Example_App-2");
}

TEST_F(MainMenuScene, UnsafeAddressesAreRefusedWithoutEffect) {
  // The first two addresses have a scheme other than https. The third has an ordinary store
  // address in front, so there it is the quotes, spaces and semicolons in the identifier that
  // cause the refusal.
  menu->PrivacyPolicyAddress = "javascript:alert(1)";
  menu->MoreGamesAddress = "file:///etc/passwd";
  w.app.id = "x\"; rm -rf ~; \"";  // an identifier that would break a command line
  menu->PrivacyPolicy();
  menu->MoreGames();
  menu->RateUs();
  EXPECT_TRUE(w.app.opened.empty());
  EXPECT_EQ(test::records(w.trace, "url").size(), 3u);  // each attempt is still traced
}

}  // namespace
}  // namespace patrol
