/*
 * Pins down the strings that saved progress and contact handling depend on: level keys, contact
 * tags and the graphics settings key. Each test calls a lookup directly and needs no scene.
 */
#include "state/Catalogue.h"

#include "platform/render/Graphics.h"

#include <gtest/gtest.h>

namespace patrol::state {

TEST(LevelKey, IsThePrefixOfTheDutyFollowedByTheIndex) {
  struct Case {
    int mode;
    int index;
    const char* key;
  };
  // The index is appended in decimal without padding, so duty 1 with index 12 gives "Level112".
  for (Case c : {Case{2, 0, "Level20"}, Case{2, 1, "Level21"}, Case{2, 3, "Level23"},
                 Case{1, 0, "Level10"}, Case{3, 4, "Level34"}, Case{1, 12, "Level112"}}) {
    EXPECT_EQ(levelKeyForMode(c.mode, c.index), c.key) << c.mode << "/" << c.index;
  }
}

TEST(LevelKey, NoDutyOrNegativeIndexNamesNoKey) {
  EXPECT_EQ(levelKeyForMode(0, 1), std::nullopt);
  EXPECT_EQ(levelKeyForMode(4, 1), std::nullopt);
  EXPECT_EQ(levelKeyForMode(2, -1), std::nullopt);
}

TEST(Tags, CatalogueHoldsEveryContactTag) {
  for (auto t : {"fail", "ChaseMonkey", "MonkeyCatchLevel5", "Bus", "policestop", "Player"})
    EXPECT_TRUE(isKnownTag(t)) << t;
  // Tags match by exact case, so "Fail" is not "fail".
  EXPECT_FALSE(isKnownTag("Fail"));
}

}  // namespace patrol::state

// The renderer reads the graphics level under the game's own settings key.
TEST(SettingsKeys, TheRendererReadsTheGraphicsLevelUnderTheGamesKey) {
  EXPECT_EQ(patrol::kGraphicsKey, patrol::state::kGraphics);
}
