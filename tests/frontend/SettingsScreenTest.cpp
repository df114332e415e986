#include "frontend/SettingsScreen.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/InputMap.h"
#include "platform/app/Script.h"
#include "platform/core/Settings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRect.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

TEST(SettingsScreen, ABadStoredValueIsLeftOutWithAWarningAndTheRestStay) {
  struct Case {
    const char* key;
    int value;
    bool warned;
  };
  for (Case c :
       {Case{"MusicVolume", 250, true}, Case{"MusicVolume", -1, true},
        Case{"MusicVolume", 7, false}, Case{"EffectsVolume", 101, true}, Case{"Graphics", 4, true},
        Case{"Graphics", 0, false}, Case{"TextSize", 90, true}, Case{"KeyHorn", 7, true}}) {
    MemorySettings store;
    store.setInt("EffectsVolume", 40);
    store.setInt("KeyThrottle", 'I');
    store.setInt(c.key, c.value);
    std::ostringstream warn;
    ScreenSettings s = readScreenSettings(store, warn);
    EXPECT_EQ(!warn.str().empty(), c.warned) << c.key << "=" << c.value << ": " << warn.str();
    if (c.warned) {
      EXPECT_NE(warn.str().find(c.key), std::string::npos) << warn.str();
    }
    // What was good stays, whatever else was bad.
    if (std::string(c.key) != "EffectsVolume") {
      EXPECT_EQ(s.effectsVolume, 40) << c.key;
    }
    EXPECT_EQ(s.keys[0], 'I') << c.key;
    EXPECT_EQ(s.musicVolume, std::string(c.key) == "MusicVolume" && c.value == 7 ? 7 : 100);
    EXPECT_EQ(s.graphics, 3) << c.key;
    EXPECT_EQ(s.keys[5], 'H') << c.key;
  }
}

// The screen on a menu: its two pages and the labels and buttons it fills in.
struct SettingsPages : ::testing::Test {
  test::TestWorld w;
  SettingsScreen* screen = nullptr;
  void SetUp() override {
    w.addScene("Menu", [this](Scene& s) {
      GameObject& root = s.createObject("Settings");
      screen = &root.addComponent<SettingsScreen>();
      test::bindSlotsByName(*screen, root, w.registry, {{}, 7});
      for (ObjectSlot* slot : {&screen->MusicValue, &screen->EffectsValue, &screen->KeyHint})
        slot->get().addComponent<Label>();
      for (ObjectListSlot* list :
           {&screen->graphicsChoices, &screen->textChoices, &screen->keyButtons})
        for (ObjectSlot& entry : list->items())
          entry->addComponent<Button>();
    });
    w.load("Menu");
  }
  std::string text(ObjectSlot& slot) { return slot.get().getComponent<Label>()->text; }
  bool selected(ObjectListSlot& list, int i) {
    return list.at(i).get().getComponent<Button>()->selected;
  }
};

TEST_F(SettingsPages, ChangesShowAtOnceAndReachTheStoreOnlyWhenSavedAllTogether) {
  SettingsStore& store = w.rt.settingsStore();
  store.setInt("MusicVolume", 30);
  screen->open();
  EXPECT_TRUE(screen->Options->activeSelf());
  EXPECT_EQ(text(screen->MusicValue), "30%");
  EXPECT_TRUE(selected(screen->graphicsChoices, 2));  // absent: high
  screen->music(-1);
  screen->effects(1);  // already full
  screen->graphics(1);
  screen->textSize(130);
  screen->remap(0);  // the throttle waits for its key
  ASSERT_TRUE(offerToCapture(w.rt, Key::Q));
  EXPECT_EQ(text(screen->MusicValue), "20%");
  EXPECT_EQ(text(screen->EffectsValue), "100%");
  EXPECT_TRUE(selected(screen->graphicsChoices, 0));
  EXPECT_FALSE(selected(screen->graphicsChoices, 2));
  EXPECT_TRUE(selected(screen->textChoices, 2));
  EXPECT_EQ(screen->keyButtons.at(0).get().getComponent<Button>()->label, "Throttle:  Q");
  EXPECT_FALSE(store.hasKey("Graphics"));  // nothing written yet
  screen->cancel();
  EXPECT_FALSE(screen->Options->activeSelf());
  EXPECT_EQ(store.getInt("MusicVolume"), 30);

  screen->open();  // the cancelled changes are gone
  EXPECT_EQ(text(screen->MusicValue), "30%");
  screen->music(1);
  screen->graphics(2);
  screen->remap(0);
  offerToCapture(w.rt, Key::Q);
  screen->save();
  EXPECT_EQ(store.getInt("MusicVolume"), 40);
  EXPECT_EQ(store.getInt("EffectsVolume"), 100);
  EXPECT_EQ(store.getInt("Graphics"), 2);
  EXPECT_EQ(store.getInt("TextSize"), 100);
  EXPECT_EQ(store.getInt("KeyThrottle"), 'Q');
  EXPECT_EQ(store.getInt("KeyHorn"), 'H');
}

// What the next key does to the waiting action, and what the page says; the keys start as
// W S A D Space H R.
TEST_F(SettingsPages, TheNextKeyBecomesTheWaitingActionsKey) {
  struct Case {
    int action;
    Key key;
    bool taken;         // the key went to the page, not to the window
    bool stillWaiting;  // an arrow is refused and the page waits on
    const char* keys;   // throttle .. reset afterwards
    const char* hint;   // part of what the page says
  } cases[] = {
      {0, Key::Q, true, false, "QSAD HR", "Throttle is on Q now."},
      {5, Key::W, true, false, "HSAD WR", "Horn is on W now, Throttle on H."},  // swapped
      {4, Key::Space, true, false, "WSAD HR", "Handbrake is on Space now."},
      {1, Key::Escape, true, false, "WSAD HR", "Brake stays on S."},
      {2, Key::Left, true, true, "WSAD HR", "The arrow keys always drive."},
      {3, Key::Enter, false, true, "WSAD HR", "Press a key for Right. Escape keeps D."},
  };
  for (const Case& c : cases) {
    screen->open();
    screen->keys();
    EXPECT_FALSE(offerToCapture(w.rt, Key::Q)) << "no action waits yet";
    screen->remap(c.action);
    Button* b = screen->keyButtons.at(c.action).get().getComponent<Button>();
    EXPECT_NE(b->label.find("Press a key..."), std::string::npos) << b->label;
    EXPECT_TRUE(b->selected);
    EXPECT_EQ(offerToCapture(w.rt, c.key), c.taken) << c.hint;
    std::string keys;
    for (char k : screen->shown().keys)
      keys += k;
    EXPECT_EQ(keys, c.keys) << c.hint;
    EXPECT_EQ(screen->waitingAction() >= 0, c.stillWaiting) << c.hint;
    EXPECT_NE(text(screen->KeyHint).find(c.hint), std::string::npos) << text(screen->KeyHint);
    EXPECT_EQ(b->selected, c.stillWaiting) << c.hint;
    screen->cancel();  // stops any wait, forgets the change
    EXPECT_FALSE(offerToCapture(w.rt, Key::Q));
  }
}

TEST_F(SettingsPages, PressingTheButtonAgainOrAnotherOneMovesOrEndsTheWait) {
  screen->open();
  screen->remap(0);
  screen->remap(0);  // again: the old key stays
  EXPECT_EQ(screen->waitingAction(), -1);
  EXPECT_FALSE(offerToCapture(w.rt, Key::Q));
  EXPECT_EQ(screen->shown().keys[0], 'W');
  screen->remap(1);
  screen->remap(6);  // the reset waits now, the brake no longer does
  ASSERT_TRUE(offerToCapture(w.rt, Key::K));
  EXPECT_EQ(screen->shown().keys[1], 'S');
  EXPECT_EQ(screen->shown().keys[6], 'K');
  EXPECT_EQ(screen->keyButtons.at(1).get().getComponent<Button>()->label, "Brake:  S");
  screen->graphics(9);    // no such level: unchanged
  screen->textSize(500);  // out of range: unchanged
  EXPECT_EQ(screen->shown().graphics, 3);
  EXPECT_EQ(screen->shown().textSize, 100);
}

TEST_F(SettingsPages, AScreenThatGoesAwayStopsWaiting) {
  screen->open();
  screen->remap(2);
  ASSERT_NE(w.rt.service<KeyCapture>(), nullptr);
  w.load("Menu");  // the old screen is destroyed with its scene
  EXPECT_EQ(w.rt.service<KeyCapture>(), nullptr);
}

// What the player's vehicle is asked for in each frame.
class DriveLog : public Behaviour {
 public:
  PATROL_COMPONENT(DriveLog)
  std::vector<VehicleInput>* out = nullptr;

 protected:
  void update() override {
    const VehicleInput* in = runtime().service<VehicleInput>();
    out->push_back(in ? *in : VehicleInput{});
  }
};

// The whole path as a script plays it: press the action, a key down, save; then the vehicle
// answers to the new key and no longer to the old one.
struct SettingsScript : ::testing::Test {
  test::TestWorld w;
  std::vector<VehicleInput> seen;

  Button& button(Scene& s, const std::string& name, const std::string& handler,
                 std::optional<int> arg, Vec3 offset, std::function<void()> call) {
    auto& o = s.createObject(name);
    o.addComponent<UiRect>().offset = offset;
    auto& b = o.addComponent<Button>();
    b.bindings.push_back({handler, arg, std::move(call)});
    return b;
  }

  void SetUp() override {
    w.addScene("Menu", [this](Scene& s) {
      GameObject& root = s.createObject("Settings");
      auto* screen = &root.addComponent<SettingsScreen>();
      for (int i = 0; i < 7; ++i) {
        Button& b = button(s, "Key" + std::to_string(i), "SettingsScreen.remap", i,
                           {-540.0f + 180 * static_cast<float>(i), 0, 0},
                           [screen, i] { screen->remap(i); });
        screen->keyButtons.items().emplace_back().bind(&b.gameObject());
      }
      button(s, "Save", "SettingsScreen.save", std::nullopt, {0, 200, 0},
             [screen] { screen->save(); });
      auto& car = s.createObject("Car");
      car.setTag("Player");
      car.addComponent<Rigidbody>();
      car.addComponent<DriveLog>().out = &seen;
      screen->open();
    });
  }
};

TEST_F(SettingsScript, AKeyPressedAfterTheActionDrivesOnceSaved) {
  ScriptParse p = parseScript(
      "press SettingsScreen.remap 0\nkey down Q\nkey up Q\npress SettingsScreen.save\n"
      "expect setting KeyThrottle 81\nkey down W\nframes 1\nkey up W\nkey down Q\nframes 1\n",
      "t.script");
  ASSERT_TRUE(p.error.empty()) << p.error;
  bool started = false;
  ScriptPlayer player(w.rt, 60,
                      {[this](int n) { w.frames(n); },
                       [&] {
                         if (!started) w.load("Menu");
                         started = true;
                       }});
  ASSERT_EQ(player.run(p.commands, "t.script"), std::nullopt);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[seen.size() - 2].throttle, 0) << "W no longer throttles";
  EXPECT_EQ(seen.back().throttle, 1) << "Q does";
}

}  // namespace
}  // namespace patrol
