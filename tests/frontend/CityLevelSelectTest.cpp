/*
 * Drives the level selection through its own methods in a small test world and checks which
 * buttons unlock, what a pick changes and how the scene is left. The fixture builds the scene with
 * every button locked and puts in a settings store that logs its reads. A test writes the duty and
 * completion keys first, then calls open(), since the panels and locks are worked out as the scene
 * starts. Results are read from active objects, the trace, the ad calls and three static level
 * indices that outlive a scene.
 */
#include "frontend/CityLevelSelect.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "frontend/FrontendKit.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// A store that remembers which keys were read.
class ReadLog final : public SettingsStore {
 public:
  // Logs the key even when it has no value, so a test can prove which keys were consulted and
  // which were left alone.
  int getInt(std::string_view key) const override {
    reads.insert(std::string(key));
    return values.getInt(key);
  }
  SettingsWrite setInt(std::string_view key, int value) override {
    return values.setInt(key, value);
  }
  bool hasKey(std::string_view key) const override { return values.hasKey(key); }
  MemorySettings values;
  // Mutable because getInt is const in the store interface yet has to log.
  mutable std::set<std::string> reads;
};

// The level selection with five buttons per duty, none of them selectable in the layout, and
// five level markers.
struct LevelSelect : ::testing::Test {
  test::TestWorld w;
  // Not owned: the runtime holds the store, and this pointer stays good only as long as it does.
  ReadLog* store = nullptr;
  // Set again by the scene builder on each load, so it refers to the controller of the latest
  // scene.
  CityLevelSelect* select = nullptr;

  void SetUp() override {
    // The indices are static, so a pick made by an earlier test would otherwise still be there.
    CityLevelSelect::Trafficlevel = 0;
    CityLevelSelect::ForestLevel = 0;
    CityLevelSelect::VillageLevel = 0;
    auto owned = std::make_unique<ReadLog>();
    store = owned.get();
    w.rt.setSettingsStore(std::move(owned));
    w.addScene("CityLevelSelect", [this](Scene& s) {
      GameObject& root = s.createObject("CityLevelSelect");
      select = &root.addComponent<CityLevelSelect>();
      test::bindSlotsByName(*select, root, w.registry);
      // Must follow the binding, which fills the lists. The quiet setter leaves no trace record,
      // so any "interactable" record comes from the controller.
      for (ObjectListSlot* list :
           {&select->TrafficLevels, &select->ForrestLevels, &select->VillageLevels})
        for (ObjectSlot& entry : list->items())
          entry->addComponent<Button>().setInteractableQuiet(false);
    });
    // Empty destinations: the tests look only at the name of the scene they arrive in.
    w.addScene("MainMenu", [](Scene&) {});
    w.addScene("CareerGamePlay", [](Scene&) {});
  }
  void open() {
    w.load("CityLevelSelect");
    w.frames(1);
  }
  bool selectable(const std::string& entry) {
    return w.object(entry).component<Button>().interactable();
  }
  std::vector<bool> markers() {
    std::vector<bool> shown;
    for (int i = 0; i < 5; ++i)
      shown.push_back(w.active("levelnoImages[" + std::to_string(i) + "]"));
    return shown;
  }
  void expectIndices(int level) {
    EXPECT_EQ(CityLevelSelect::Trafficlevel, level);
    EXPECT_EQ(CityLevelSelect::ForestLevel, level);
    EXPECT_EQ(CityLevelSelect::VillageLevel, level);
  }
};

TEST_F(LevelSelect, NoDutyChosenShowsNoPanelAndBackStillReturnsToTheMenu) {
  // Silenced first so that the last check can tell whether going back touches the volume.
  w.rt.setMasterVolume(0);
  open();
  EXPECT_TRUE(w.rt.screenNeverSleeps());
  for (const char* panel : {"TrafficLevelPanel", "ForestLevelPanel", "VillageLevelPanel"})
    EXPECT_FALSE(w.active(panel)) << panel;
  EXPECT_EQ(w.count("interactable"), 0u);
  // With no duty chosen, not one level key is read.
  EXPECT_EQ(store->reads, std::set<std::string>{"mode"});

  select->levelback();
  EXPECT_EQ(w.count("play", "click"), 1u);
  EXPECT_EQ(test::adCalls(w.trace), std::vector<std::string>{"HideTopBanner"});
  w.frames(1);
  EXPECT_EQ(w.rt.activeScene().name, "MainMenu");
  EXPECT_FLOAT_EQ(w.rt.masterVolume(), 0);  // unlike the mode selection's back
}

// One duty: its mode value, panel, button list and key prefix. The prefix is followed by the
// zero-based entry, so mode 2 reads Level23 for ForrestLevels[3].
struct DutyCase {
  int mode;
  const char* panel;
  const char* list;
  const char* prefix;
};

TEST_F(LevelSelect, OnlyTheChosenDutysPanelAndCompletedLevelsAreUnlocked) {
  const std::vector<DutyCase> duties{{1, "TrafficLevelPanel", "TrafficLevels", "Level1"},
                                     {2, "ForestLevelPanel", "ForrestLevels", "Level2"},
                                     {3, "VillageLevelPanel", "VillageLevels", "Level3"}};
  for (const DutyCase& d : duties) {
    SCOPED_TRACE(d.mode);
    // Replaces the values inside the store rather than the store itself, so the runtime's store
    // and the fixture's pointer stay valid while the previous duty's keys vanish.
    store->values = MemorySettings();
    store->values.setInt("mode", d.mode);
    // Every duty has levels 1 and 3 completed and a stray 2 at level 2; only the chosen
    // duty's keys may be looked at.
    for (const char* prefix : {"Level1", "Level2", "Level3"}) {
      store->values.setInt(std::string(prefix) + "1", 1);
      store->values.setInt(std::string(prefix) + "3", 1);
      store->values.setInt(std::string(prefix) + "2", 2);
    }
    // Drops the reads of the previous duty's round, which would break the exact comparison below.
    store->reads.clear();
    open();

    std::set<std::string> expectedReads{"mode"};
    for (int k = 0; k < 5; ++k)
      expectedReads.insert(d.prefix + std::to_string(k));
    EXPECT_EQ(store->reads, expectedReads);

    for (const DutyCase& other : duties) {
      EXPECT_EQ(w.active(other.panel), other.mode == d.mode) << other.panel;
      for (int k = 0; k < 5; ++k) {
        std::string entry = std::string(other.list) + "[" + std::to_string(k) + "]";
        // For mode 2, Level21 holds 1 and opens entry 1, while Level22 holds 2 and entry 2 stays
        // locked: only exactly 1 unlocks. Entries 0 and 4 have no key.
        bool unlocked = other.mode == d.mode && (k == 1 || k == 3);
        EXPECT_EQ(selectable(entry), unlocked) << entry;
      }
    }
  }
}

// No completion key is set here, so the test shows that a missing key never locks a button; keys
// can only open.
TEST_F(LevelSelect, AButtonTheSceneMadeSelectableStaysSoWhateverItsKey) {
  store->values.setInt("mode", 2);
  w.addScene("Unlocked", [this](Scene& s) {
    GameObject& root = s.createObject("CityLevelSelect");
    select = &root.addComponent<CityLevelSelect>();
    test::bindSlotsByName(*select, root, w.registry);
    for (ObjectSlot& entry : select->ForrestLevels.items())
      entry->addComponent<Button>();  // selectable in the layout
  });
  w.load("Unlocked");
  w.frames(1);
  for (int k = 0; k < 5; ++k)
    EXPECT_TRUE(selectable("ForrestLevels[" + std::to_string(k) + "]")) << k;
  EXPECT_EQ(w.count("interactable"), 0u);
}

TEST_F(LevelSelect, PickingALevelShowsItsMarkerOnlyAndSetsAllThreeIndices) {
  store->values.setInt("mode", 1);
  open();
  select->levelselect(3);
  EXPECT_EQ(markers(), (std::vector<bool>{false, false, false, true, false}));
  expectIndices(3);
  EXPECT_TRUE(w.active("SelectButton"));

  select->levelselect(1);
  EXPECT_EQ(markers(), (std::vector<bool>{false, true, false, false, false}));
  expectIndices(1);
  EXPECT_EQ(w.count("play", "click"), 2u);
}

TEST_F(LevelSelect, AnIndexWithNoMarkerHidesTheMarkersAndKeepsThePreviousPick) {
  open();
  select->levelselect(2);
  // Just below the range, the first index past the five markers, and one far beyond.
  for (int bad : {-1, 5, 1000}) {
    SCOPED_TRACE(bad);
    select->levelselect(bad);
    EXPECT_EQ(markers(), std::vector<bool>(5, false));
    expectIndices(2);
    EXPECT_TRUE(w.active("SelectButton"));
  }
}

TEST_F(LevelSelect, AnIndexWithNoMarkerBeforeAnyPickLeavesTheContinueControlHidden) {
  open();
  select->levelselect(7);
  EXPECT_FALSE(w.active("SelectButton"));
  // Still the zeros from SetUp, so the rejected 7 was not stored.
  expectIndices(0);
}

TEST_F(LevelSelect, ContinuingLoadsTheCareerAfterTheLoadingPanelAndAnInterstitial) {
  store->values.setInt("mode", 1);
  open();
  select->levelselect(0);
  // Taken before the call, so both waits count from the press: the interstitial at 3 seconds, the
  // load at 6, each checked 0.05 seconds either side.
  double t0 = w.rt.time();
  select->Slectbutton();
  EXPECT_FALSE(w.active("SelectButton"));
  EXPECT_TRUE(w.active("loadingpanel"));

  w.untilTime(t0 + 3 - 0.05);
  EXPECT_EQ(w.ads.interstitials, 0);
  w.untilTime(t0 + 3 + 0.05);
  EXPECT_EQ(w.ads.interstitials, 1);
  EXPECT_TRUE(w.ads.calls.empty() || w.ads.calls.back() == "ShowInterstitial");

  w.untilTime(t0 + 6 - 0.05);
  EXPECT_EQ(w.rt.activeScene().name, "CityLevelSelect");
  EXPECT_EQ(test::records(w.trace, "ad", "operation", "HideTopBanner").size(), 0u);
  w.untilTime(t0 + 6 + 0.05);
  EXPECT_EQ(w.rt.activeScene().name, "CareerGamePlay");

  // The banner is hidden in the step that asks for the load, before the career scene arrives.
  auto hide = test::records(w.trace, "ad", "operation", "HideTopBanner");
  // Stops the test here if the record is missing, because the next lines index into the list.
  ASSERT_EQ(hide.size(), 1u);
  EXPECT_EQ(hide[0]->scene, "CityLevelSelect");
  EXPECT_NEAR(hide[0]->time, t0 + 6, 0.02);
  EXPECT_EQ(CityLevelSelect::Trafficlevel, 0);
}

}  // namespace
}  // namespace patrol
