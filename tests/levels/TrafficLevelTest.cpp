// Traffic levels as the player meets them: skipping, pausing, the jeep chase, the end panels,
// declining the call, and the handlers the scene binds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "levels/LevelKit.h"
#include "platform/core/Camera.h"
#include "platform/paths/PathFollower.h"
#include "props/Rotatewheels.h"

namespace patrol::test {
namespace {

// Drives whole traffic scenes and checks what is on screen, what is enabled and what the trace
// recorded at chosen moments. Tests of the openings load the scene and let its sequence run; tests
// of the drive and the finales stop the controller's sequences first, then enter or collide with a
// tag. Those that compare several cases build a new CareerWorld for each, so that no state or
// trace passes from one to the next. The times used follow from the step lengths, such as a first
// opening of 64.5 s.
class TrafficLevel : public CareerFixture {
 protected:
  // A traffic scene with nothing of the controller's running: the drive, as after a skip.
  void loadDrive(int level) {
    // Options are set before load(), so that the scene starts in the chosen duty and level.
    options.mode = 1;
    options.trafficLevel = level;
    load();
    career().stopAllSequences();
  }
};

TEST_F(TrafficLevel, SkipEndsTheRunningOpeningCallOrAcceptAndNothingOfItActsAfterwards) {
  struct Case {
    const char* phase;
    std::function<void(CareerWorld&)> reach;  // from scene start to the moment of the skip
    // Null for the call phase: the opening has ended by then and the panel merely waits, so there
    // is no stopped sequence to look for.
    const char* stopped;                      // the controller's sequence the skip ends
  };
  // The opening lasts 64.5 s. At 20 s it is in its second shot, which runs from 13 s to 25.5 s; at
  // 66 s the call panel is up; 5 s after yes1 the 12.3 s accept shot is still showing.
  const std::vector<Case> cases = {
      {"opening", [](CareerWorld& c) { c.w.seconds(20); }, "cutscenelevel1"},
      {"call", [](CareerWorld& c) { c.w.seconds(66); }, nullptr},
      {"accept",
       [](CareerWorld& c) {
         c.w.seconds(66);
         c.career().yes1();
         c.w.seconds(5);
       },
       "Yes1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    CareerWorld world;
    world.options.mode = 1;
    world.load();
    c.reach(world);
    world.career().skip();
    if (c.stopped) {
      EXPECT_EQ(endOf(world, c.stopped), "stopped");
    }
    // Marked after the skip, so the changes the skip makes itself are left out of the counts.
    std::size_t from = mark(world);
    world.w.seconds(100);
    // Only the advert pause goes on after a skip; no shot, panel or transition comes up.
    EXPECT_EQ(countSince(world, from, "activate"), 0u);
    // Taken together, one deactivation in all and one of the advert panel, these two prove that
    // nothing else was switched off.
    EXPECT_EQ(countSince(world, from, "deactivate"), 1u);
    EXPECT_EQ(countSince(world, from, "deactivate", "AdvertizementPanel"), 1u);
    EXPECT_TRUE(world.active("BikeUI"));
    EXPECT_FALSE(world.active("Skip"));
    EXPECT_FALSE(world.active("Transition"));
  }
}

TEST_F(TrafficLevel, CallPanelSurvivesASkipAndCanStillBeAccepted) {
  options.mode = 1;
  load();
  w.seconds(66);
  ASSERT_TRUE(active("PoliceCalling"));
  career().skip();
  w.seconds(10);
  EXPECT_TRUE(active("PoliceCalling"));
  career().yes1();
  EXPECT_FALSE(active("PoliceCalling"));
  EXPECT_TRUE(active("Scene111111Level1"));
  // The accept takes 12.3 + 2 = 14.3 s, so 15 s is enough for it to finish.
  w.seconds(15);
  EXPECT_EQ(endOf(*this, "Yes1"), "finished");
  EXPECT_FALSE(active("Scene111111Level1"));
}

TEST_F(TrafficLevel, CallWaitsForAnAnswerWithoutLimit) {
  options.mode = 1;
  options.trafficLevel = 4;
  load();
  // Level index 4 has the 31 s opening (8 + 2 + 19 + 2), so the call has just come up.
  w.seconds(32);
  ASSERT_TRUE(active("PoliceCalling5"));
  w.seconds(600);
  EXPECT_TRUE(active("PoliceCalling5"));
  EXPECT_TRUE(active("Skip"));
  EXPECT_FALSE(active("BikeUI"));
}

TEST_F(TrafficLevel, FinaleRunsOnThroughASkip) {
  loadDrive(0);
  enter("CompleteTraffic1");
  w.seconds(5);
  career().skip();
  // With the 5 s before the skip this makes 61 s, just past the finale's 60 s.
  w.seconds(56);
  EXPECT_EQ(endOf(*this, "CompleteTraffic1"), "finished");
  EXPECT_TRUE(active("Complete"));
  EXPECT_FLOAT_EQ(dragOf(*this, "BikePlayer"), 10);
}

TEST_F(TrafficLevel, PauseInAFinaleHoldsTheShotUntilResumeThenKeepsTheRemainingTime) {
  loadDrive(0);
  enter("CompleteTraffic1");
  w.seconds(5);
  career().pause();
  w.seconds(30);
  EXPECT_TRUE(active("Scene2Level1"));
  EXPECT_FALSE(active("Transition"));
  career().resume();
  // The first shot lasts 9 s: 5 s before the pause and 3.9 s after it make 8.9 s, and the next 0.2
  // s bring the transition. Two seconds later, at 11.1 s, the second shot has replaced it.
  w.seconds(3.9);
  EXPECT_FALSE(active("Transition"));
  w.seconds(0.2);
  EXPECT_TRUE(active("Transition"));
  EXPECT_FALSE(active("Scene3Level1"));
  w.seconds(2);
  EXPECT_TRUE(active("Scene3Level1"));
}

TEST_F(TrafficLevel, JeepMovesFromTheEndOfTheChaseStartUntilItIsCaught) {
  loadDrive(1);
  auto& follower = w.object("jeepchase").component<PathFollower>();
  auto& wheels = w.object("jeepchase").component<Rotatewheels>();
  auto& camera = w.object("MainCamera").component<Camera>();

  enter("ChaseJeep");
  // Checked with no time run in between: the first step has to act inside the call that starts the
  // sequence. The same holds for the collision further down.
  EXPECT_FALSE(camera.enabled());
  EXPECT_FLOAT_EQ(dragOf(*this, "BikePlayer"), 10);
  // The chase start lasts 9.5 s, so these checks fall at 9.4 s and 9.6 s.
  w.seconds(9.4);
  EXPECT_FALSE(follower.enabled());
  EXPECT_TRUE(active("ChaseJeep"));
  w.seconds(0.2);
  EXPECT_TRUE(follower.enabled());
  EXPECT_TRUE(wheels.enabled());
  EXPECT_TRUE(camera.enabled());
  EXPECT_TRUE(active("BikeUI"));
  EXPECT_FALSE(active("ChaseJeep"));
  EXPECT_FLOAT_EQ(dragOf(*this, "BikePlayer"), 0);

  w.seconds(30);  // the chase has no time limit
  EXPECT_TRUE(follower.enabled());

  collide("PoliceCatchLevel2");
  EXPECT_FALSE(follower.enabled());
  EXPECT_FALSE(wheels.enabled());
  EXPECT_FALSE(camera.enabled());
  EXPECT_FALSE(active("BikeUI"));
}

TEST_F(TrafficLevel, FinalesEndOnThePanelWithTheMotorbikeHeldAndWriteNoSetting) {
  struct Case {
    int level;
    std::function<void(CareerWorld&)> drive;
    float timeScale;  // level 2's panel stands over a frozen game
  };
  // Level index 1 needs two triggers. The 15 s between them outlast the 9.5 s chase start, so its
  // last step, which frees the motorbike, cannot undo the hold made by the catch.
  const std::vector<Case> cases = {
      {0, [](CareerWorld& c) { c.enter("CompleteTraffic1"); }, 1},
      {1,
       [](CareerWorld& c) {
         c.enter("ChaseJeep");
         c.w.seconds(15);
         c.collide("PoliceCatchLevel2");
       },
       0},
      {2, [](CareerWorld& c) { c.enter("CompleteTraffic3"); }, 1},
      {3, [](CareerWorld& c) { c.enter("CompleteTraffic4"); }, 1},
      {4, [](CareerWorld& c) { c.enter("CompleteTraffic5"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("traffic level index " + std::to_string(c.level));
    CareerWorld world;
    world.options.mode = 1;
    world.options.trafficLevel = c.level;
    world.load();
    world.career().stopAllSequences();
    std::size_t from = mark(world);
    c.drive(world);
    // Longer than the longest finale here, the 62 s of CompleteTraffic3.
    world.w.seconds(70);
    EXPECT_TRUE(world.active("Complete"));
    EXPECT_FALSE(world.active("BikeUI"));
    EXPECT_FLOAT_EQ(dragOf(world, "BikePlayer"), 10);
    EXPECT_FLOAT_EQ(world.w.rt.timeScale(), c.timeScale);
    EXPECT_TRUE(world.w.object("MainCamera").component<Camera>().enabled());
    EXPECT_EQ(countSince(world, from, "setting"), 0u);
    if (c.timeScale == 0) {
      // Running another 5 s must leave game time exactly where it was, which shows the zero scale
      // takes effect and is not just a stored value.
      double frozenAt = world.w.rt.time();
      world.w.seconds(5);
      EXPECT_DOUBLE_EQ(world.w.rt.time(), frozenAt);
    }
  }
}

TEST_F(TrafficLevel, WaitsOf12Point3And5Point8AreTheSinglePrecisionValues) {
  // 12.3f and 5.8f both lie a little above the decimals; at exactly the decimal the step has
  // not yet come, a microsecond later it has.
  struct Case {
    const char* what;
    std::function<void(CareerWorld&)> start;
    double seconds;
    const char* next;  // what the step after the wait shows
  };
  const std::vector<Case> cases = {
      {"accept shot", [](CareerWorld& c) { c.career().yes1(); }, 12.3, "Transition"},
      {"first shot of level 5's finale", [](CareerWorld& c) { c.enter("CompleteTraffic5"); }, 5.8,
       "Transition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CareerWorld world;
    world.options.mode = 1;
    // One level index serves both cases: the finale belongs to it, and yes1 starts its accept
    // sequence whichever level is selected here.
    world.options.trafficLevel = 4;
    world.load();
    world.career().stopAllSequences();
    double t0 = world.w.rt.time();
    c.start(world);
    // Each float exceeds its decimal by about 0.0000002 s. Stopping at t0 + 12.3 is therefore just
    // short of the step, and the frame of 0.000001 s carries time past it. A wait stored as a
    // double 12.3 would fail the first check.
    runToExactly(world.w, t0 + c.seconds);
    EXPECT_FALSE(world.active(c.next));
    world.w.rt.frame(1e-6);
    EXPECT_TRUE(world.active(c.next));
  }
}

TEST_F(TrafficLevel, UnboundShotEndsTheFinaleAtTheStepThatNeedsIt) {
  // Must come before loadDrive(), which loads the scene with these options.
  options.leaveUnbound = {"Scene3Level1"};
  loadDrive(0);
  enter("CompleteTraffic1");
  // The step that needs the missing shot comes at 9 + 2 = 11 s. It hides the transition and the
  // old shot first, so both are gone although the sequence ends there.
  w.seconds(12);
  EXPECT_EQ(endOf(*this, "CompleteTraffic1"), "unbound");
  // The actions of that step before the missing shot are done.
  EXPECT_FALSE(active("Transition"));
  EXPECT_FALSE(active("Scene2Level1"));
  w.seconds(60);
  EXPECT_FALSE(active("Complete"));
  EXPECT_FLOAT_EQ(dragOf(*this, "BikePlayer"), 10);
}

TEST_F(TrafficLevel, EveryDeclineClicksGoesHomeAndHidesTheBanner) {
  const std::vector<void (CareerGamePlay::*)()> declines = {
      &CareerGamePlay::no1, &CareerGamePlay::no2, &CareerGamePlay::no3, &CareerGamePlay::no4,
      &CareerGamePlay::no5};
  for (std::size_t i = 0; i < declines.size(); ++i) {
    SCOPED_TRACE("no" + std::to_string(i + 1));
    CareerWorld world;
    world.options.mode = 1;
    // The position in the list doubles as the level index, so no1 is pressed on level 1 and no5 on
    // level 5; the order of the list matters.
    world.options.trafficLevel = static_cast<int>(i);
    world.load();
    std::size_t from = mark(world);
    (world.career().*declines[i])();
    std::vector<std::string> did;
    for (std::size_t k = from; k < world.w.trace.records.size(); ++k) {
      const TraceRecord& r = world.w.trace.records[k];
      did.push_back(r.event + " " + r.get("object") + r.get("operation"));
    }
    // Comparing the whole list fixes the order and rules out any further record made during the
    // press.
    EXPECT_EQ(did, (std::vector<std::string>{"play click", "ad HideTopLeftBanner"}));
    // The new scene is looked for after a frame has run, not straight after the press.
    world.w.frames(1);
    EXPECT_EQ(world.w.scene().name(), "MainMenu");
    EXPECT_EQ(countSince(world, from, "setting"), 0u);
  }
}

TEST_F(TrafficLevel, CallAndEntryControlsAreBoundByName) {
  const ComponentInfo* info = w.registry.find("CareerGamePlay");
  // Stops the test here on failure, since info is dereferenced below.
  ASSERT_NE(info, nullptr);
  for (const char* name : {"yes1", "yes2", "yes3", "yes4", "yes5", "no1", "no2", "no3", "no4",
                           "no5", "Entry1", "Entry2"})
    EXPECT_TRUE(info->handlers.count(name)) << name;

  loadDrive(2);
  // Goes through the registered handler instead of calling yes3() directly, so it proves that the
  // name leads to the method that starts Yes3, not just that the name exists.
  info->handlers.at("yes3").call(career(), 0);
  EXPECT_EQ(w.count("sequence_start", "Yes3"), 1u);
  EXPECT_FALSE(active("PoliceCalling3"));
}

}  // namespace
}  // namespace patrol::test
