// The player's contact handler: tagged volumes and targets start the controller's sequences.
#include "career/PlayerGamePlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CareerFixture.h"

namespace patrol {
namespace {

using PlayerGamePlayContacts = test::CareerFixture;

struct TriggerRow {
  const char* tag;
  const char* sequence;
  bool removed;
};

const std::vector<TriggerRow> kTriggerTable{
    {"fail", "fail", false},
    {"StationBarrier1", "StationBarrier1", true},
    {"StationBarrier2", "StationBarrier2", true},
    {"CompleteTraffic1", "CompleteTraffic1", true},
    {"ChaseJeep", "chasejeep", true},
    {"CompleteTraffic3", "CompleteTraffic3", true},
    {"CompleteTraffic4", "CompleteTraffic4", true},
    {"CompleteTraffic5", "CompleteTraffic5", true},
    {"StationBarrier1F", "StationBarrier1F", true},
    {"StationBarrier2F", "StationBarrier2F", true},
    {"CompleteForest1", "CompleteForest1", true},
    {"CompleteForest2", "CompleteForest2", true},
    {"ChaseTiger", "chaseTiger", true},
    {"CompleteForest4", "CompleteForest4", true},
    {"ChaseMonkey", "ChaseMonkey", true},
};

// The events of the frame in which the contact happened, from the contact on.
std::vector<std::string> eventsFrom(const test::TestWorld& w, const std::string& first) {
  std::vector<std::string> out;
  bool on = false;
  for (const TraceRecord& r : w.trace.records) {
    if (r.event == first) on = true;
    if (on && (r.event == "sequence_start" || r.event == "remove" || r.event == first))
      out.push_back(r.event + ":" + (r.has("name") ? r.get("name") : r.get("object")));
  }
  return out;
}

TEST_F(PlayerGamePlayContacts, EachTaggedVolumeStartsItsSequenceOnTheHandlerThenGoesIfOneOff) {
  for (const TriggerRow& row : kTriggerTable) {
    for (int mode : {1, 2}) {  // either duty's vehicle: a tag alone decides
      SCOPED_TRACE(std::string(row.tag) + " mode " + std::to_string(mode));
      test::CareerWorld world;
      world.options.mode = mode;
      world.load();
      world.w.trace.clear();
      GameObject& volume = world.volume(row.tag, "Volume");
      Ref<GameObject> handle = volume.ref();
      world.enter(volume);

      std::vector<std::string> expected{"trigger_enter:" + world.vehicle().name(),
                                        std::string("sequence_start:") + row.sequence};
      if (row.removed) expected.push_back("remove:Volume");
      EXPECT_EQ(eventsFrom(world.w, "trigger_enter"), expected);
      auto starts = world.w.trace.find("sequence_start", row.sequence);
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_EQ(starts[0]->get("owner"), "PlayerGamePlay");
      world.w.frames(1);
      EXPECT_EQ(static_cast<bool>(handle), !row.removed);
    }
  }
}

TEST_F(PlayerGamePlayContacts, EachCatchTargetStartsItsSequenceAndStays) {
  struct Row {
    const char* tag;
    const char* sequence;
  };
  for (Row row :
       {Row{"PoliceCatchLevel2", "policelevel2"}, Row{"TigerCatchLevel3", "TigerCatchLevel3"},
        Row{"MonkeyCatchLevel5", "MonkeyCatchLevel5"}}) {
    SCOPED_TRACE(row.tag);
    test::CareerWorld world;
    world.load();
    Ref<GameObject> target = world.collide(row.tag);
    auto starts = world.w.trace.find("sequence_start", row.sequence);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]->get("owner"), "PlayerGamePlay");
    world.w.frames(1);
    EXPECT_TRUE(target);
    EXPECT_EQ(world.w.count("remove"), 0u);
  }
}

TEST_F(PlayerGamePlayContacts, AFailVolumeFiresOnEveryEntryAndEachShowsThePanelASecondLater) {
  load();
  GameObject& spot = volume("fail", "FailSpot");
  const double first = w.rt.time();
  enter(spot);
  w.seconds(0.5);
  const double second = w.rt.time();
  enter(spot);
  enter("fail");  // a second fail volume, entered at the same moment
  EXPECT_EQ(w.count("sequence_start", "fail"), 3u);
  EXPECT_EQ(handler().runningSequences(), 3u);
  EXPECT_EQ(w.count("remove"), 0u);

  w.untilTime(first + 1);
  ASSERT_EQ(w.count("activate", "Fail"), 1u);
  EXPECT_NEAR(w.firstTime("activate", "Fail") - first, 1, 1.0 / 60 + 1e-9);
  // The first panel froze the game; once time runs again the other two follow.
  w.rt.setTimeScale(1);
  w.untilTime(second + 1);
  EXPECT_EQ(w.count("activate", "Fail"), 3u);
}

TEST_F(PlayerGamePlayContacts, AOneOffVolumeIsGoneAfterItsFirstEntry) {
  load();
  Ref<GameObject> spot = enter("CompleteTraffic1");
  EXPECT_TRUE(spot);  // removal takes effect at the end of the frame
  w.frames(1);
  EXPECT_FALSE(spot);
  EXPECT_EQ(w.rt.find("CompleteTraffic1Volume1"), nullptr);
  EXPECT_EQ(w.count("sequence_start", "CompleteTraffic1"), 1u);
}

TEST_F(PlayerGamePlayContacts, EveryNewContactWithACatchTargetStartsAnotherCopyBesideTheFirst) {
  options.mode = 2;
  load();
  GameObject& tiger = target("TigerCatchLevel3", "Tiger");
  collide(tiger);
  w.seconds(0.5);
  collide(tiger);
  EXPECT_EQ(w.count("sequence_start", "TigerCatchLevel3"), 2u);
  EXPECT_EQ(handler().runningSequences(), 2u);
}

TEST_F(PlayerGamePlayContacts, TagsOutsideTheTablesStartNothing) {
  load();
  for (const char* tag :
       {"Player", "Traffic", "policestop", "Bus", "Untagged", "HornOpenPoliceBarrier"})
    enter(tag);
  // A catch tag on a volume and a volume tag on a target are in the other table only.
  enter("PoliceCatchLevel2");
  collide("CompleteTraffic1");
  collide("fail");
  w.frames(1);
  EXPECT_EQ(handler().runningSequences(), 0u);
  EXPECT_EQ(w.count("remove"), 0u);
  for (const TraceRecord* r : w.trace.find("sequence_start"))
    EXPECT_NE(r->get("owner"), "PlayerGamePlay") << r->get("name");
}

}  // namespace
}  // namespace patrol
