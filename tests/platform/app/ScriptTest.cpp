#include "platform/app/Script.h"

#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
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

struct ScriptFixture : ::testing::Test {
  test::TestWorld w;
  int presses = 0;
  void SetUp() override {
    w.addScene("Start", [this](Scene& s) {
      auto& button = s.createObject("Go").addComponent<Button>();
      button.bindings.push_back({"Menu.go", std::nullopt, [this] { ++presses; }});
      auto& locked = s.createObject("Locked").addComponent<Button>();
      locked.setInteractableQuiet(false);
      locked.bindings.push_back({"Menu.locked", std::nullopt, [] {}});
      auto& car = s.createObject("Car");
      car.setTag("Player");
      car.addComponent<Rigidbody>();
      car.addComponent<Volume>();
      car.addComponent<Counter>();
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
                 Case{"press Menu.locked\n", "t.script:1: no active, interactable button"},
                 Case{"jump 3\n", "t.script:1: unknown command"},
                 Case{"expect setting mode 1\n", "t.script:1: expected setting mode = 1, it is 0"},
                 Case{"enter nothing\n", "t.script:1: no active object"}}) {
    test::TestWorld fresh;
    auto failure = run(c.script);
    ASSERT_TRUE(failure.has_value()) << c.script;
    EXPECT_NE(failure->find(c.fragment), std::string::npos) << *failure;
  }
}

}  // namespace
}  // namespace patrol
