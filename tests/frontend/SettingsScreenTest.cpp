#include "frontend/SettingsScreen.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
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
      for (ObjectSlot* slot : {&screen->MusicValue, &screen->EffectsValue})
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
  screen->remap(0);  // the throttle leaves W for the next free letter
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
  screen->save();
  EXPECT_EQ(store.getInt("MusicVolume"), 40);
  EXPECT_EQ(store.getInt("EffectsVolume"), 100);
  EXPECT_EQ(store.getInt("Graphics"), 2);
  EXPECT_EQ(store.getInt("TextSize"), 100);
  EXPECT_EQ(store.getInt("KeyThrottle"), 'Q');
  EXPECT_EQ(store.getInt("KeyHorn"), 'H');
}

TEST_F(SettingsPages, ADrivingKeyNeverTakesAnotherActionsLetter) {
  screen->open();
  for (int press = 0; press < 40; ++press) {
    screen->remap(press % 7);
    const auto& keys = screen->shown().keys;
    for (std::size_t i = 0; i < keys.size(); ++i)
      for (std::size_t j = i + 1; j < keys.size(); ++j)
        ASSERT_NE(keys[i], keys[j]) << "after press " << press;
  }
  screen->graphics(9);    // no such level: unchanged
  screen->textSize(500);  // out of range: unchanged
  EXPECT_EQ(screen->shown().graphics, 3);
  EXPECT_EQ(screen->shown().textSize, 100);
}

}  // namespace
}  // namespace patrol
