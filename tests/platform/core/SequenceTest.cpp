/*
 * Runs coroutine sequences against a simulated game clock and checks when their steps resume, who
 * owns them and what ends them early. A test calls a method that makes a sequence, hands it to
 * startSequence on a behaviour, advances frames through TestWorld, then reads what was logged. The
 * behaviour that starts a sequence owns it, while the steps of Scripted write to the log of the
 * object whose method was called. Several tests use different objects for the two, so the log can
 * still be read after the owner is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Sequence.h"
#include "platform/core/Slots.h"
#include "support/TestWorld.h"

namespace patrol {
namespace {

// A behaviour whose sequences log what they do and when.
class Scripted : public Behaviour {
 public:
  PATROL_COMPONENT(Scripted)
  std::vector<std::string> log;
  ObjectSlot target;

  void inspect(Inspector& in) override { PATROL_SLOT(in, target); }

  // Entries carry the frame number, so a test can check timing as well as order. The second wait
  // begins only when the first has resumed: steps(1, 0.5f) logs at frames 0, 60 and 90.
  Sequence steps(float first, float second) {
    log.push_back("step1@" + now());
    co_await wait(first);
    log.push_back("step2@" + now());
    co_await wait(second);
    log.push_back("step3@" + now());
  }
  Sequence usesTarget() {
    log.push_back("before");
    co_await wait(1);
    target->setActive(true);
    log.push_back("after");
  }
  Sequence child() {
    log.push_back("child1");
    co_await wait(1);
    log.push_back("child2");
  }
  Sequence parentOfChild() {
    log.push_back("parent1");
    co_await child();
    log.push_back("parent2");
  }
  Sequence deactivatesSelf() {
    log.push_back("a");
    gameObject().setActive(false);
    log.push_back("b");
    // The step runs on after the deactivation; this suspension is where the sequence is lost, so
    // the last entry must not appear.
    co_await wait(0);
    log.push_back("never");
  }
  std::string now() const { return std::to_string(runtime().frameCount()); }
};

// The scene builder fills in both pointers, so they are usable only after the load, and each
// dangles once its object is removed.
struct Fixture : ::testing::Test {
  test::TestWorld w;
  Scripted* a = nullptr;
  Scripted* b = nullptr;
  void SetUp() override {
    w.addScene("S", [this](Scene& s) {
      a = &s.createObject("A").addComponent<Scripted>();
      b = &s.createObject("B").addComponent<Scripted>();
    });
    w.load("S");
  }
};

TEST_F(Fixture, FirstStepRunsInsideTheCaller) {
  a->startSequence("steps", a->steps(1, 1));
  ASSERT_EQ(a->log.size(), 1u);
  EXPECT_EQ(a->log[0], "step1@0");
}

TEST_F(Fixture, WaitsResumeOnTheFirstFrameAtOrPastTheirEnd) {
  // 60 frames per second: a 1 s wait begun at frame 0 ends exactly at frame 60.
  struct Case {
    float first, second;
    const char* step2;
    const char* step3;
  };
  // A wait of 0.01 s is shorter than one frame of 1/60 s, so step 2 lands on frame 1 and the 1 s
  // wait after it ends on frame 61. A zero wait still costs one frame.
  for (Case c : {Case{1, 0.5f, "step2@60", "step3@90"}, Case{0, 0, "step2@1", "step3@2"},
                 Case{0.01f, 1, "step2@1", "step3@61"}}) {
    test::TestWorld w2;
    Scripted* s = nullptr;
    w2.addScene("S", [&](Scene& sc) { s = &sc.createObject("A").addComponent<Scripted>(); });
    w2.load("S");
    s->startSequence("steps", s->steps(c.first, c.second));
    w2.frames(120);
    ASSERT_EQ(s->log.size(), 3u);
    EXPECT_EQ(s->log[1], c.step2) << c.first;
    EXPECT_EQ(s->log[2], c.step3) << c.first;
  }
}

TEST_F(Fixture, SinglePrecisionWaitsEndAfterTheRoundValue) {
  // 12.3f is a little more than 12.3, so frame 738 (12.3 s) is not yet due.
  a->startSequence("steps", a->steps(12.3f, 0));
  w.frames(738);
  EXPECT_EQ(a->log.size(), 1u);
  w.frames(1);
  EXPECT_EQ(a->log.size(), 2u);
}

TEST_F(Fixture, TimeScaleZeroFreezesWaitsAndTheyResumeWithTheRemainingTime) {
  a->startSequence("steps", a->steps(1, 10));
  w.frames(30);  // half the wait
  w.rt.setTimeScale(0);
  w.frames(600);
  EXPECT_EQ(a->log.size(), 1u);
  w.rt.setTimeScale(1);
  w.frames(29);
  EXPECT_EQ(a->log.size(), 1u);
  w.frames(1);
  EXPECT_EQ(a->log.size(), 2u);
}

TEST_F(Fixture, ZeroWaitResumesNextFrameEvenWhilePaused) {
  w.rt.setTimeScale(0);
  a->startSequence("steps", a->steps(0, 1));
  w.frames(1);
  EXPECT_EQ(a->log.size(), 2u);
}

TEST_F(Fixture, StopAllEndsOnlyTheCallersOwnSequences) {
  // b starts a's method: b owns it, so a's stopAllSequences leaves it running.
  b->startSequence("steps", a->steps(1, 1));
  a->startSequence("steps", a->steps(1, 1));
  a->stopAllSequences();
  w.frames(120);
  EXPECT_EQ(a->log.size(), 4u);  // two first steps, then the b-owned copy's two later steps
  EXPECT_EQ(a->runningSequences(), 0u);
  b->startSequence("steps", a->steps(1, 1));
  b->stopAllSequences();
  w.frames(120);
  EXPECT_EQ(a->log.size(), 5u);
}

TEST_F(Fixture, OwnerDeactivationEndsItsSequencesDisablingDoesNot) {
  a->startSequence("steps", b->steps(1, 1));
  a->setEnabled(false);
  // Step 2 runs at frame 60 although the owner is disabled; step 3 would be due at frame 120,
  // after the deactivation below.
  w.frames(61);
  EXPECT_EQ(b->log.size(), 2u);
  a->gameObject().setActive(false);
  w.frames(120);
  EXPECT_EQ(b->log.size(), 2u);
  auto ends = w.trace.find("sequence_end", "steps");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0]->get("value"), "owner_inactive");
}

TEST_F(Fixture, ASequenceThatDeactivatesItsOwnerFinishesItsStepAndEnds) {
  a->startSequence("deactivatesSelf", a->deactivatesSelf());
  w.frames(3);
  EXPECT_EQ(a->log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Fixture, RemovalEndsTheOwnersSequencesAtTheEndOfTheFrame) {
  a->startSequence("steps", b->steps(0, 0));
  w.rt.destroy(a->gameObject());
  EXPECT_NE(w.rt.find("A"), nullptr);  // still there until the frame ends
  w.frames(5);
  EXPECT_EQ(w.rt.find("A"), nullptr);
  EXPECT_EQ(b->log.size(), 2u);  // step 2 ran in the frame of the removal
}

TEST_F(Fixture, UnboundSlotEndsTheSequenceAtThatActionOnly) {
  a->startSequence("usesTarget", a->usesTarget());
  b->startSequence("steps", b->steps(1, 1));
  // The target is never bound, so a's sequence fails at frame 60. Going on to frame 130 covers b's
  // last step at frame 120 and shows that the failure does not spread.
  w.frames(130);
  EXPECT_EQ(a->log, (std::vector<std::string>{"before"}));
  EXPECT_EQ(b->log.size(), 3u);
  auto unbound = w.trace.find("unbound", "usesTarget");
  ASSERT_EQ(unbound.size(), 1u);
  EXPECT_EQ(unbound[0]->get("value"), "target");
}

TEST_F(Fixture, AwaitingASequenceRunsItInline) {
  a->startSequence("parentOfChild", a->parentOfChild());
  EXPECT_EQ(a->log, (std::vector<std::string>{"parent1", "child1"}));
  w.frames(60);
  EXPECT_EQ(a->log, (std::vector<std::string>{"parent1", "child1", "child2", "parent2"}));
  a->startSequence("parentOfChild", a->parentOfChild());
  a->stopAllSequences();  // destroying the parent destroys the child it awaits
  w.frames(60);
  EXPECT_EQ(a->log.size(), 6u);
}

TEST_F(Fixture, DueSequencesResumeInTheOrderTheyWereStarted) {
  std::vector<std::string> order;
  struct Logger {
    static Sequence run(std::vector<std::string>& out, std::string name, float w) {
      // The name is taken by value and so lives in the coroutine frame across the wait; out is a
      // reference, so the vector must outlive the sequence.
      co_await wait(w);
      out.push_back(name);
    }
  };
  a->startSequence("late", Logger::run(order, "first-started", 0.3f));
  // This wait ends first, 0.2 s against 0.3 s, yet it must resume second: start order decides
  // between sequences due in the same frame.
  a->startSequence("early", Logger::run(order, "second-started", 0.2f));
  w.rt.frame(0.32);  // one long frame makes both due together
  EXPECT_EQ(order, (std::vector<std::string>{"first-started", "second-started"}));
}

TEST_F(Fixture, DelayedCallsFollowTheGameClock) {
  int calls = 0;
  a->invokeAfter(7, "Next", [&] { ++calls; });
  // 7 s at 60 frames per second is 420 frames, so 419 are one too few.
  w.frames(419);
  EXPECT_EQ(calls, 0);
  w.frames(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace patrol
