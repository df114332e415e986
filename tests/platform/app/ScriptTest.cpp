#include "platform/app/Script.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

class Volume : public Collider {
 public:
  PATROL_COMPONENT(Volume)
};

class Counter : public Behaviour {
 public:
  PATROL_COMPONENT(Counter)
  int entered = 0;

 protected:
  void onTriggerEnter(Collider& other) override {
    if (other.gameObject().compareTag("fail")) ++entered;
  }
};

// What the player's vehicle is asked for in each frame, as it reads its input.
class InputLog : public Behaviour {
 public:
  PATROL_COMPONENT(InputLog)
  std::vector<VehicleInput> frames;

 protected:
  void update() override {
    const VehicleInput* in = runtime().service<VehicleInput>();
    frames.push_back(in ? *in : VehicleInput{});
  }
};

// A menu on the 1280x720 canvas: "Go" at the centre, "Hidden" under a dialog panel, "Away" off
// the screen's right edge, "Locked" greyed out, "Pause" in the top-right corner.
struct ScriptFixture : ::testing::Test {
  test::TestWorld w;
  int presses = 0, pauses = 0;

  Button& button(
      Scene& s, const std::string& name, const std::string& handler, Vec3 offset,
      std::function<void()> call = [] {}) {
    auto& o = s.createObject(name);
    auto& rect = o.addComponent<UiRect>();
    rect.offset = offset;
    auto& b = o.addComponent<Button>();
    b.bindings.push_back({handler, std::nullopt, std::move(call)});
    return b;
  }

  void SetUp() override {
    w.addScene("Start", [this](Scene& s) {
      button(s, "Go", "Menu.go", {0, 0, 0}, [this] { ++presses; });
      button(s, "Hidden", "Menu.hidden", {0, 200, 0});
      auto& dialog = s.createObject("Dialog").addComponent<UiRect>();
      dialog.offset = {0, 200, 0};
      dialog.size = {400, 200, 0};
      button(s, "Away", "Menu.away", {900, 0, 0});
      button(s, "Locked", "Menu.locked", {0, -200, 0}).setInteractableQuiet(false);
      auto& pause = button(s, "Pause", "Career.pause", {0, 0, 0}, [this] { ++pauses; });
      pause.gameObject().getComponent<UiRect>()->anchor = {1, 0, 0};
      auto& car = s.createObject("Car");
      car.setTag("Player");
      car.addComponent<Rigidbody>();
      car.addComponent<Volume>();
      car.addComponent<Counter>();
      car.addComponent<InputLog>();
      auto& zone = s.createObject("Zone");
      zone.setTag("fail");
      zone.addComponent<Volume>().isTrigger = true;
    });
  }
  std::optional<std::string> run(const std::string& text) {
    ScriptParse p = parseScript(text, "t.script");
    if (!p.error.empty()) return p.error;
    bool started = false;
    ScriptPlayer player(w.rt, 60,
                        {[this](int n) { w.frames(n); },
                         [&] {
                           if (!started) w.load("Start");
                           started = true;
                         }});
    return player.run(p.commands, "t.script");
  }
  const std::vector<VehicleInput>& inputs() { return w.object("Car").component<InputLog>().frames; }
};

TEST_F(ScriptFixture, PressWaitAndExpectationsPass) {
  EXPECT_EQ(run("set setting mode 2\n# comment\nwait 0.5\npress Menu.go\nexpect setting mode 2\n"
                "expect scene Start\nexpect active Go\nexpect timescale 1\nenter fail\n"),
            std::nullopt);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(w.object("Car").component<Counter>().entered, 1);
  EXPECT_EQ(w.rt.frameCount(), 31u);
}

TEST_F(ScriptFixture, FailuresNameTheLine) {
  struct Case {
    const char* script;
    const char* fragment;
  };
  for (Case c : {Case{"wait 1\nexpect inactive Go\n", "t.script:2: expected Go to be inactive"},
                 Case{"press Menu.none\n", "t.script:1: no active button is bound to Menu.none"},
                 Case{"jump 3\n", "t.script:1: unknown command"},
                 Case{"expect setting mode 1\n", "t.script:1: expected setting mode = 1, it is 0"},
                 Case{"enter nothing\n", "t.script:1: no active object"}}) {
    test::TestWorld fresh;
    auto failure = run(c.script);
    ASSERT_TRUE(failure.has_value()) << c.script;
    EXPECT_NE(failure->find(c.fragment), std::string::npos) << *failure;
  }
}

// A press reaches only what a finger could: the run stops on the line, naming the button and
// what keeps the finger from it.
TEST_F(ScriptFixture, PressFailsOnAButtonAFingerCannotReach) {
  struct Case {
    const char* script;
    const char* fragment;
  } cases[] = {
      {"wait 0.1\npress Menu.hidden\n",
       "t.script:2: cannot press Menu.hidden: the button \"Hidden\" is covered by \"Dialog\""},
      {"press Menu.away\n",
       "t.script:1: cannot press Menu.away: the button \"Away\" is off screen"},
      {"press Menu.locked\n",
       "t.script:1: cannot press Menu.locked: the button \"Locked\" is not interactable"},
  };
  for (const Case& c : cases) {
    auto failure = run(c.script);
    ASSERT_TRUE(failure.has_value()) << c.script;
    EXPECT_NE(failure->find(c.fragment), std::string::npos) << *failure;
  }
}

TEST_F(ScriptFixture, ATapPressesWhatLiesUnderThePointAndNothingElse) {
  // The centre holds Go; the dialog takes a tap on the hidden button beneath it.
  EXPECT_EQ(run("tap 640 360\ntap 640 560\ntap 5 5\n"), std::nullopt);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(w.rt.frameCount(), 3u);
}

TEST_F(ScriptFixture, HeldKeysDriveTheVehicleForTheirTimeAsTheKeyboardMapSetsThem) {
  ASSERT_EQ(run("frames 1\nhold Up 0.5\nkey down Left\nwait 1\nkey up Left\nframes 2\n"),
            std::nullopt);
  const auto& in = inputs();
  ASSERT_EQ(in.size(), 63u);
  EXPECT_EQ(in[0].throttle, 0);
  for (std::size_t f = 1; f <= 30; ++f) {
    EXPECT_EQ(in[f].throttle, 1) << f;  // 0.5 s of Up: full throttle, then none
    EXPECT_EQ(in[f].steer, -1) << f;
  }
  EXPECT_EQ(in[31].throttle, 0);
  EXPECT_EQ(in[60].steer, -1);  // Left until its key goes up
  EXPECT_EQ(in[61].steer, 0);
}

TEST_F(ScriptFixture, EscapePressesThePauseButtonOnScreen) {
  EXPECT_EQ(run("key down Escape\nframes 1\nkey down Escape\nkey up Escape\nhold Escape 0.1\n"
                "frames 1\n"),
            std::nullopt);
  EXPECT_EQ(pauses, 2);  // a key already down does not go down again
}

// Arrows move a focus between the buttons a finger could reach and Enter presses it, as on the
// keyboard: the focus stays from one key to the next.
TEST_F(ScriptFixture, ArrowsAndEnterPressTheFocusedButtonAsTheKeyboardDoes) {
  EXPECT_EQ(run("key down Enter\nkey up Enter\n"  // shows the focus: the top button, Pause
                "key down Enter\nkey up Enter\nframes 1\n"  // presses it
                "key down Left\nkey up Left\n"              // left towards the middle ...
                "key down Down\nkey up Down\n"              // ... and down to Go
                "key down Enter\nkey up Enter\nframes 1\n"
                "key down Right\nkey up Right\n"  // back up to Pause: Away is off the screen
                "key down Enter\nkey up Enter\nframes 1\n"),
            std::nullopt);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(pauses, 2);
}

// A bad key or point is reported with its line before anything runs.
TEST_F(ScriptFixture, BadKeysAndPointsStopTheScriptAtTheirLine) {
  struct Case {
    const char* script;
    const char* fragment;
  } cases[] = {
      {"wait 1\nhold Jump 2\n", "t.script:2: unknown key \"Jump\" (keys: Up, Down"},
      {"key down up\n", "t.script:1: unknown key \"up\""},
      {"key press Up\n", "t.script:1: expected \"key down KEY\" or \"key up KEY\""},
      {"hold Up -1\n", "t.script:1: \"-1\" is not a number of seconds"},
      {"wait 1\n\ntap 1280 10\n", "t.script:3: the point 1280 10 is outside the 1280x720 canvas"},
      {"tap -1 10\n", "t.script:1: the point -1 10 is outside"},
      {"tap 10 720\n", "t.script:1: the point 10 720 is outside"},
      {"tap ten 10\n", "t.script:1: \"ten 10\" is not a point"},
  };
  for (const Case& c : cases) {
    auto failure = run(c.script);
    ASSERT_TRUE(failure.has_value()) << c.script;
    EXPECT_NE(failure->find(c.fragment), std::string::npos) << *failure;
  }
  EXPECT_EQ(w.rt.frameCount(), 0u);
}

// Long stretches are counted whole in 64 bits (40 000 000 s was 0 frames in 32), and numbers a
// run cannot count are refused on their line rather than run as something else.
TEST_F(ScriptFixture, LongWaitsCountEveryFrameAndUnreachableNumbersAreRefused) {
  struct Case {
    const char* script;
    long long frames;      // what the game is asked to run, when the script passes
    const char* fragment;  // the failure, when it does not
  } cases[] = {
      {"wait 40000000\n", 2'400'000'000LL, nullptr},
      {"wait 1e9\nframes 5000000000\n", 65'000'000'000LL, nullptr},
      {"hold Up 1e9\n", 0, nullptr},  // a hold runs nothing by itself
      {"wait 1e300\n", 0, "t.script:1: 1e+300 s is more than a run can count (at most"},
      {"wait 2e17\n", 0, "t.script:1: 2e+17 s is more than a run can count"},
      {"hold Up 1e300\n", 0, "t.script:1: 1e+300 s is more than a run can count"},
      {"wait nan\n", 0, "t.script:1: \"nan\" is not a number of seconds"},
      {"wait inf\n", 0, "t.script:1: \"inf\" is not a number of seconds"},
      {"frames 99999999999999999\n", 0, "t.script:1: \"99999999999999999\" is not a number of"},
      {"frames 1e3\n", 0, "t.script:1: \"1e3\" is not a number of frames"},
  };
  for (const Case& c : cases) {
    ScriptParse p = parseScript(c.script, "t.script");
    long long asked = 0;
    std::optional<std::string> failure = p.error.empty() ? std::nullopt : std::optional(p.error);
    if (!failure) {
      ScriptPlayer player(w.rt, 60,
                          {[&](long long n) { asked += n; }, [this] { w.load("Start"); }});
      failure = player.run(p.commands, "t.script");
    }
    if (c.fragment) {
      ASSERT_TRUE(failure.has_value()) << c.script;
      EXPECT_NE(failure->find(c.fragment), std::string::npos) << *failure;
    } else {
      EXPECT_EQ(failure, std::nullopt) << c.script;
    }
    EXPECT_EQ(asked, c.frames) << c.script;
  }
}

TEST(ScriptNumbers, FramesInRoundsAndRefusesWhatARunCannotCount) {
  EXPECT_EQ(framesIn(0.5, 60), 30);
  EXPECT_EQ(framesIn(0.0125, 60), 1);  // 0.75 frames round up
  EXPECT_EQ(framesIn(static_cast<double>(kMaxRunFrames) / 60, 60), kMaxRunFrames);
  for (double bad : {-1.0, std::nan(""), HUGE_VAL, 2e17, 1e300})
    EXPECT_EQ(framesIn(bad, 60), std::nullopt) << bad;
}

}  // namespace
}  // namespace patrol
