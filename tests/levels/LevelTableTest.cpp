// The level tables against the names the scenes are made from: the driving pointer's targets
// (generated from the list of names) are the goals and catches the tables name.
#include "career/LevelTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "career/CareerGamePlay.h"
#include "state/Catalogue.h"

namespace patrol::test {
namespace {

std::set<std::string_view> asSet(auto&& range) {
  return {std::begin(range), std::end(range)};
}

TEST(LevelTables, ThePointersTargetsAreTheGoalsAndCatchesOfTheLevels) {
  EXPECT_EQ(asSet(state::kGoalTags), asSet(levels::goalTags()));
  EXPECT_EQ(asSet(state::kCatchTags), asSet(levels::catchTags()));
  for (auto tag : levels::goalTags())
    EXPECT_TRUE(state::isKnownTag(tag)) << tag;
  for (auto tag : levels::catchTags())
    EXPECT_TRUE(state::isKnownTag(tag)) << tag;
  EXPECT_EQ(levels::goalTags().size(), asSet(levels::goalTags()).size()) << "a goal in two levels";
}

TEST(LevelTables, EachScriptedDutyHasFiveLevelsInIndexOrderAndNoShotInTwoPlaces) {
  for (state::Duty duty : {state::Duty::Traffic, state::Duty::Forest}) {
    for (int i = 0; i < 5; ++i) {
      const levels::Level* level = levels::level(duty, i);
      ASSERT_NE(level, nullptr) << static_cast<int>(duty) << " " << i;
      EXPECT_FALSE(level->opening.empty());
      EXPECT_FALSE(level->accept.empty());
      EXPECT_FALSE(level->triggers.empty());
    }
    EXPECT_EQ(levels::level(duty, 5), nullptr);
    EXPECT_EQ(levels::level(duty, -1), nullptr);
  }
  EXPECT_EQ(levels::level(state::Duty::Village, 0), nullptr);

  // A shot belongs to one place of one level: skip and the scripts rely on it.
  std::vector<levels::Slot> seen;
  for (const levels::Level* level : levels::allLevels())
    for (auto rows : {level->opening, level->accept, level->finale})
      for (const levels::ShotRow& row : rows) {
        EXPECT_EQ(std::find(seen.begin(), seen.end(), row.shot), seen.end()) << level->openingName;
        seen.push_back(row.shot);
      }
}

}  // namespace
}  // namespace patrol::test
