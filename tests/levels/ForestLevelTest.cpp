// Forest levels as the player meets them: skipping, the dog, the tiger and monkey chases, what
// each level records, declining the call, and the handlers the scene binds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/CityLevelSelect.h"
#include "levels/LevelKit.h"
#include "platform/core/Camera.h"
#include "platform/paths/Animation.h"
#include "platform/paths/PathFollower.h"

namespace patrol::test {
namespace {

// The fixture is itself a CareerWorld. Tests that loop over cases build a fresh world for each
// case instead, so nothing carries over between them.
class ForestLevel : public CareerFixture {
 protected:
  // A forest scene with nothing of the controller's running: the drive, as after a skip.
  void loadDrive(int level) {
    // The options have to be set before the load that uses them, and the stop has to follow it,
    // because the load starts the opening.
    options.mode = 2;
    options.forestLevel = level;
    load();
    career().stopAllSequences();
  }
};

TEST_F(ForestLevel, SkipEndsTheRunningOpeningCallOrAcceptAndTakesTheCallPanelAway) {
  struct Case {
    const char* phase;
    std::function<void(CareerWorld&)> reach;  // from scene start to the moment of the skip
    const char* stopped;                      // the controller's sequence the skip ends
  };
  // The times come from the level 1 tables. The opening lasts 43 s, so 10 s is inside it and 44 s
  // is just after it, with the call panel up. In the accept sequence the second shot runs from
  // 14.3 s to 17.8 s, so 15 s falls inside it.
  const std::vector<Case> cases = {
      {"opening", [](CareerWorld& c) { c.w.seconds(10); }, "cutscenelevel1F"},
      {"call", [](CareerWorld& c) { c.w.seconds(44); }, nullptr},
      {"accept",
       [](CareerWorld& c) {
         c.w.seconds(44);
         c.career().yes1F();
         c.w.seconds(15);  // into the second accept shot
       },
       "Yes1F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    CareerWorld world;
    world.options.mode = 2;
    world.load();
    c.reach(world);
    world.career().skip();
    // In the call phase the opening has already finished by itself, so there is no stopped
    // sequence to look for.
    if (c.stopped) {
      EXPECT_EQ(endOf(world, c.stopped), "stopped");
    }
    EXPECT_FALSE(world.active("PoliceCalling1F"));
    // Taken after the skip, so that what the skip itself shows and hides is not counted.
    std::size_t from = mark(world);
    world.w.seconds(100);
    // Only the advert pause goes on after a skip; no shot, panel or transition comes up.
    EXPECT_EQ(countSince(world, from, "activate"), 0u);
    // Read with the next check: one deactivation in total and one of the advert panel means that
    // nothing else was hidden.
    EXPECT_EQ(countSince(world, from, "deactivate"), 1u);
    EXPECT_EQ(countSince(world, from, "deactivate", "AdvertizementPanel"), 1u);
    EXPECT_TRUE(world.active("CarUI"));
    EXPECT_TRUE(world.active("Dog"));
    EXPECT_FALSE(world.active("Skip"));
    EXPECT_FALSE(world.active("Scene44Level1F"));
  }
}

// The chase belongs to PlayerGamePlay, not to the controller whose sequences a skip ends. The skip
// comes 5 s into its 9.5 s, and the enabled follower and the drag of 0 come from its last step, so
// they show that it ran to the end.
TEST_F(ForestLevel, ChaseRunsOnThroughASkip) {
  loadDrive(2);
  enter("ChaseTiger");
  w.seconds(5);
  career().skip();
  w.seconds(5);
  EXPECT_EQ(endOf(*this, "chaseTiger"), "finished");
  EXPECT_TRUE(w.object("ChaseTiger").component<PathFollower>().enabled());
  EXPECT_FLOAT_EQ(dragOf(*this, "playerCar"), 0);
}

TEST_F(ForestLevel, ChasesSetTheAnimalGoingAndCatchesStopItUnderAFrozenPanel) {
  struct Case {
    int level;
    const char* chaseTag;
    double chaseSeconds;
    const char* catchTag;
    double catchSeconds;
    const char* animal;
    const char* child;    // hidden when the catch begins
    const char* pathway;  // shown by the chase and left up ("" if none)
  };
  const std::vector<Case> cases = {
      {2, "ChaseTiger", 9.5, "TigerCatchLevel3", 22, "ChaseTiger", "tigerchild", ""},
      {4, "ChaseMonkey", 12.5, "MonkeyCatchLevel5", 9, "chaseMonkey", "MonkeyChild",
       "pathwaymonkey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chaseTag);
    CareerWorld world;
    world.options.mode = 2;
    world.options.forestLevel = c.level;
    // The opening is left running beside the chase; its steps touch shots, Skip, Transition and
    // the call panel, none of which is checked here.
    world.load();
    // Shown first, so that the later check on the child cannot pass merely because it was hidden
    // all along.
    world.w.object(c.child).setActiveQuiet(true);
    auto& follower = world.w.object(c.animal).component<PathFollower>();
    auto& animation = world.w.object(c.animal).component<Animation>();
    auto& camera = world.w.object("MainCamera").component<Camera>();

    world.enter(c.chaseTag);
    // Brackets the last step of the chase: for the tiger, 9.4 s is before it and 9.6 s after it.
    // The margin of 0.1 s covers three waits that each end up to a frame late, about 0.05 s at 60
    // frames a second.
    world.w.seconds(c.chaseSeconds - 0.1);
    EXPECT_FALSE(follower.enabled());
    EXPECT_FLOAT_EQ(dragOf(world, "playerCar"), 10);
    world.w.seconds(0.2);
    EXPECT_TRUE(follower.enabled());
    EXPECT_TRUE(animation.enabled());
    EXPECT_TRUE(camera.enabled());
    EXPECT_TRUE(world.active("CarUI"));
    EXPECT_FLOAT_EQ(dragOf(world, "playerCar"), 0);
    if (*c.pathway) {
      EXPECT_TRUE(world.active(c.pathway));
    }

    world.w.seconds(60);  // no time limit on catching the animal
    EXPECT_TRUE(follower.enabled());
    EXPECT_FALSE(world.active("Complete"));

    world.collide(c.catchTag);
    // Checked straight after the collision, before more seconds are run, so the first step of the
    // catch must not wait for a later moment.
    EXPECT_FALSE(follower.enabled());
    EXPECT_FALSE(animation.enabled());
    EXPECT_FALSE(world.active(c.child));
    EXPECT_FALSE(camera.enabled());
    world.w.seconds(c.catchSeconds + 0.1);
    EXPECT_TRUE(world.active("Complete"));
    EXPECT_TRUE(camera.enabled());
    EXPECT_FLOAT_EQ(world.w.rt.timeScale(), 0);
    EXPECT_FLOAT_EQ(dragOf(world, "playerCar"), 10);
    if (*c.pathway) {
      EXPECT_TRUE(world.active(c.pathway));
    }
    // The catch ends with time scale 0, so five more seconds of frames must leave game time
    // exactly where it was.
    double frozenAt = world.w.rt.time();
    world.w.seconds(5);
    EXPECT_DOUBLE_EQ(world.w.rt.time(), frozenAt);
    EXPECT_FALSE(follower.enabled());
  }
}

TEST_F(ForestLevel, DogComesWithTheDriveAndStaysAwayOnceAChaseOrFinaleBegins) {
  struct Case {
    int level;
    std::function<void(CareerWorld&)> yes;
    std::function<void(CareerWorld&)> end;  // the chase and catch, or the finale
  };
  const std::vector<Case> cases = {
      {0, [](CareerWorld& c) { c.career().yes1F(); },
       [](CareerWorld& c) { c.enter("CompleteForest1"); }},
      {1, [](CareerWorld& c) { c.career().yes2F(); },
       [](CareerWorld& c) { c.enter("CompleteForest2"); }},
      {2, [](CareerWorld& c) { c.career().yes3F(); },
       [](CareerWorld& c) {
         c.enter("ChaseTiger");
         // Longer than either chase (9.5 s and 12.5 s), so the catch begins after the chase has
         // given the car back.
         c.w.seconds(20);
         c.collide("TigerCatchLevel3");
       }},
      {3, [](CareerWorld& c) { c.career().yes4F(); },
       [](CareerWorld& c) { c.enter("CompleteForest4"); }},
      {4, [](CareerWorld& c) { c.career().yes5F(); },
       [](CareerWorld& c) {
         c.enter("ChaseMonkey");
         c.w.seconds(20);
         c.collide("MonkeyCatchLevel5");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("forest level index " + std::to_string(c.level));
    CareerWorld world;
    world.options.mode = 2;
    world.options.forestLevel = c.level;
    world.load();
    world.w.seconds(50);  // past every forest opening
    c.yes(world);
    // The accept sequence brings the dog at 19.8 s, so it is still away at 19.7 s and there at
    // 19.9 s, even if the four waits each end a frame late.
    world.w.seconds(19.7);
    EXPECT_FALSE(world.active("Dog"));
    world.w.seconds(0.2);
    EXPECT_TRUE(world.active("Dog"));
    EXPECT_TRUE(world.active("CarUI"));

    std::size_t from = mark(world);
    c.end(world);
    // In levels 3 and 5 the chase is what hides the dog. Its last step brings back CarUI but not
    // Dog, and the catch steps do not mention Dog.
    EXPECT_FALSE(world.active("Dog"));
    world.w.seconds(80);
    EXPECT_EQ(countSince(world, from, "activate", "Dog"), 0u);
    EXPECT_TRUE(world.active("Complete"));
  }
}

TEST_F(ForestLevel, OnlyLevels2And4RecordTheirCompletionThroughComplete) {
  struct Case {
    int level;
    std::function<void(CareerWorld&)> finish;
    const char* key;  // written with 1, or nullptr
    float timeScale;
    float volume;
  };
  // The key is "Level2" followed by the level index, so index 1 writes Level21 and index 3 writes
  // Level23. These two rows end with volume 0 and time still running, while the two catches freeze
  // time and write nothing.
  const std::vector<Case> cases = {
      {0, [](CareerWorld& c) { c.enter("CompleteForest1"); }, nullptr, 1, 1},
      {1, [](CareerWorld& c) { c.enter("CompleteForest2"); }, "Level21", 1, 0},
      {2,
       [](CareerWorld& c) {
         c.enter("ChaseTiger");
         c.w.seconds(10);
         c.collide("TigerCatchLevel3");
       },
       nullptr, 0, 1},
      {3, [](CareerWorld& c) { c.enter("CompleteForest4"); }, "Level23", 1, 0},
      {4,
       [](CareerWorld& c) {
         c.enter("ChaseMonkey");
         c.w.seconds(13);
         c.collide("MonkeyCatchLevel5");
       },
       nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("forest level index " + std::to_string(c.level));
    CareerWorld world;
    world.options.mode = 2;
    world.options.forestLevel = c.level;
    world.load();
    world.career().stopAllSequences();
    std::size_t from = mark(world);
    c.finish(world);
    // Outlasts the longest finale, the 50 s of level 1, and leaves `complete` time to act after
    // the 36 s one of level 4.
    world.w.seconds(60);
    EXPECT_TRUE(world.active("Complete"));
    EXPECT_FLOAT_EQ(world.w.rt.timeScale(), c.timeScale);
    EXPECT_FLOAT_EQ(world.w.rt.masterVolume(), c.volume);
    EXPECT_EQ(countSince(world, from, "setting"), c.key ? 1u : 0u);
    // Reads all five keys, so a completion written under another level's key is caught too.
    for (int i = 0; i < 5; ++i) {
      std::string key = "Level2" + std::to_string(i);
      // The && binds before the ?:, so a null key yields 0 without being compared with the string.
      EXPECT_EQ(world.setting(key), c.key && key == c.key ? 1 : 0) << key;
    }
    if (c.key) {
      // `complete` is the controller's: a skip now could not take it from the finale.
      auto starts = world.w.trace.find("sequence_start", "complete");
      // Has to stop the test on failure, because the next line reads the first element.
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_EQ(starts.front()->get("owner"), "CareerGamePlay");
    }
  }
}

TEST_F(ForestLevel, AcceptWaitsTheSinglePrecision12Point3) {
  loadDrive(0);
  double t0 = w.rt.time();
  career().yes1F();
  // The nearest float to 12.3 is about 12.30000019, so at exactly 12.3 s the wait has some
  // 0.0000002 s left. The following frame of 0.000001 s takes the clock past it. A wait held in
  // double precision would already have ended here.
  runToExactly(w, t0 + 12.3);
  EXPECT_FALSE(active("Transition"));
  w.rt.frame(1e-6);
  EXPECT_TRUE(active("Transition"));
}

TEST_F(ForestLevel, PauseInAnAcceptSequenceKeepsItsRemainingTime) {
  loadDrive(3);
  career().yes4F();
  w.seconds(16);  // 1.7 s into the 3.5 s second shot
  ASSERT_TRUE(active("Scene44Level14F"));
  career().pause();
  w.seconds(20);
  EXPECT_TRUE(active("Scene44Level14F"));
  career().resume();
  // The second shot started at 14.3 s and was paused at 16 s, with 1.8 s left. After the resume,
  // 1.7 s is too short and a further 0.2 s is enough. Had the 20 s pause counted, Transition would
  // come up at once.
  w.seconds(1.7);
  EXPECT_FALSE(active("Transition"));
  w.seconds(0.2);
  EXPECT_TRUE(active("Transition"));
}

TEST_F(ForestLevel, EveryDeclineClicksGoesHomeAndKeepsTheLevel) {
  // The order matters: the position in this list is also the forest level index that is loaded.
  const std::vector<void (CareerGamePlay::*)()> declines = {
      &CareerGamePlay::no1F, &CareerGamePlay::no2F, &CareerGamePlay::no3F, &CareerGamePlay::no4F,
      &CareerGamePlay::no5F};
  for (std::size_t i = 0; i < declines.size(); ++i) {
    SCOPED_TRACE("no" + std::to_string(i + 1) + "F");
    CareerWorld world;
    world.options.mode = 2;
    world.options.forestLevel = static_cast<int>(i);
    world.load();
    std::size_t from = mark(world);
    (world.career().*declines[i])();
    std::vector<std::string> did;
    for (std::size_t k = from; k < world.w.trace.records.size(); ++k) {
      const TraceRecord& r = world.w.trace.records[k];
      // Joins both fields because a play record carries an object and an ad record an operation;
      // the field that is absent adds nothing.
      did.push_back(r.event + " " + r.get("object") + r.get("operation"));
    }
    EXPECT_EQ(did, (std::vector<std::string>{"play click", "ad HideTopLeftBanner"}));
    // The handler's own records are compared before this frame, and the scene is looked at after
    // it, once the change has gone through.
    world.w.frames(1);
    EXPECT_EQ(world.w.scene().name(), "MainMenu");
    EXPECT_EQ(CityLevelSelect::ForestLevel, static_cast<int>(i));
    EXPECT_EQ(countSince(world, from, "setting"), 0u);
  }
}

TEST_F(ForestLevel, CallAndEntryControlsAreBoundByName) {
  const ComponentInfo* info = w.registry.find("CareerGamePlay");
  ASSERT_NE(info, nullptr);
  for (const char* name : {"yes1F", "yes2F", "yes3F", "yes4F", "yes5F", "no1F", "no2F", "no3F",
                           "no4F", "no5F", "Entry1F", "Entry2F"})
    EXPECT_TRUE(info->handlers.count(name)) << name;

  loadDrive(4);
  // Goes through the handler table by name, the way a scene binding does, rather than calling the
  // method directly.
  info->handlers.at("yes5F").call(career(), 0);
  EXPECT_EQ(w.count("sequence_start", "Yes5F"), 1u);
  EXPECT_FALSE(active("PoliceCalling5F"));
}

}  // namespace
}  // namespace patrol::test
