// Station entries as the player meets them: held at the barrier, the entry control, the horn
// and the rising barrier, and what pausing and skipping do to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/LevelKit.h"
#include "platform/paths/Animation.h"

namespace patrol::test {
namespace {

// Plays the station entries through a simulated world and looks at its state at chosen moments:
// which panels and controls are active, the drag on the vehicle, and whether the barrier's
// animation is enabled. Entering the tag starts a wait of 1 s before the panel comes up; the entry
// handler then starts waits of 2 s and 2 s before the vehicle is let go. Expectations sit 0.1 s
// either side of a step, so a step that comes early or late is caught.
struct Station {
  const char* tag;
  void (CareerGamePlay::*entry)();
  int mode;
  const char* vehicle;
  const char* controls;
  const char* panel;
  const char* barrier;
};

// Tests below pick rows by position, [0] for a motorbike station and [2] for a car station, so a
// new row belongs at the end.
const std::vector<Station> kStations = {
    {"StationBarrier1", &CareerGamePlay::Entry1, 1, "BikePlayer", "BikeUI", "StationEntry1",
     "barrieranimatorstation1"},
    {"StationBarrier2", &CareerGamePlay::Entry2, 1, "BikePlayer", "BikeUI", "StationEntry2",
     "barrieranimatorstation2"},
    {"StationBarrier1F", &CareerGamePlay::Entry1F, 2, "playerCar", "CarUI", "StationEntry1F",
     "barrieranimatorstation1F"},
    {"StationBarrier2F", &CareerGamePlay::Entry2F, 2, "playerCar", "CarUI", "StationEntry2F",
     "barrieranimatorstation2F"},
};

class StationEntry : public CareerFixture {
 protected:
  // The drive of the station's duty, controls up, nothing of the controller's running.
  void loadDrive(const Station& s) {
    options.mode = s.mode;
    load();
    career().stopAllSequences();
    w.object(s.controls).setActiveQuiet(true);
  }
  // Reads whether the Animation component is enabled, which is what the entry sequence switches;
  // it does not measure how far the barrier has moved.
  bool barrierRising(const Station& s) {
    return w.object(s.barrier).component<Animation>().enabled();
  }
};

TEST_F(StationEntry, HeldAtTheBarrierUntilThePressThenLetThroughFourSecondsLater) {
  for (const Station& s : kStations) {
    SCOPED_TRACE(s.tag);
    // A fresh world for each station: the counts at the end of the loop cover the whole trace, so
    // activations left over from an earlier station would spoil them.
    CareerWorld world;
    world.options.mode = s.mode;
    world.load();
    world.career().stopAllSequences();
    world.w.object(s.controls).setActiveQuiet(true);
    auto rising = [&] { return world.w.object(s.barrier).component<Animation>().enabled(); };

    world.enter(s.tag);
    world.w.seconds(0.9);
    EXPECT_FALSE(world.active(s.panel));
    EXPECT_FLOAT_EQ(dragOf(world, s.vehicle), 0);
    world.w.seconds(0.2);
    EXPECT_TRUE(world.active(s.panel));
    EXPECT_FALSE(world.active(s.controls));
    EXPECT_FLOAT_EQ(dragOf(world, s.vehicle), 10);

    world.w.seconds(300);  // the panel waits without limit
    EXPECT_TRUE(world.active(s.panel));
    EXPECT_FLOAT_EQ(dragOf(world, s.vehicle), 10);

    // Marked before the press, so the horn count takes in what the handler does during the call
    // itself.
    std::size_t from = mark(world);
    (world.career().*s.entry)();
    // Every station shows the one entry shot and sounds the one horn.
    EXPECT_TRUE(world.active("Scene1Level1"));
    EXPECT_EQ(countSince(world, from, "play", "HornEntry"), 1u);
    EXPECT_FALSE(world.active(s.panel));
    // Measured from the press: 1.9 s is before the barrier step at 2 s and 2.1 s after it; 3.9 s
    // is before the release at 4 s and 4.1 s after it.
    world.w.seconds(1.9);
    EXPECT_FALSE(rising());
    world.w.seconds(0.2);
    EXPECT_TRUE(rising());
    world.w.seconds(1.8);
    EXPECT_FLOAT_EQ(dragOf(world, s.vehicle), 10);
    EXPECT_TRUE(world.active("Scene1Level1"));
    world.w.seconds(0.2);
    EXPECT_FLOAT_EQ(dragOf(world, s.vehicle), 0);
    EXPECT_FALSE(world.active("Scene1Level1"));
    EXPECT_TRUE(world.active(s.controls));

    // Each station has its own panel and barrier: the others were never touched.
    for (const Station& other : kStations) {
      // Comparing addresses works because both loops take references into the same vector; a copy
      // in either loop would never match.
      if (&other == &s) continue;
      EXPECT_EQ(world.w.count("activate", other.panel), 0u) << other.panel;
      EXPECT_FALSE(world.w.object(other.barrier).component<Animation>().enabled()) << other.barrier;
    }
  }
}

TEST_F(StationEntry, PauseFreezesTheBarrierWaitAndTheEntryWaits) {
  const Station& s = kStations[2];
  loadDrive(s);
  enter(s.tag);
  w.seconds(0.5);
  career().pause();
  w.seconds(10);
  EXPECT_FALSE(active(s.panel));
  career().resume();
  // The wait resumes where it stopped: 0.5 + 0.4 = 0.9 s have counted, and the next 0.2 s pass the
  // 1 s mark. The 10 s spent paused add nothing.
  w.seconds(0.4);
  EXPECT_FALSE(active(s.panel));
  w.seconds(0.2);
  EXPECT_TRUE(active(s.panel));

  (career().*s.entry)();
  w.seconds(1);
  career().pause();
  w.seconds(10);
  EXPECT_FALSE(barrierRising(s));
  career().resume();
  // Again without the pause, 1 + 0.9 = 1.9 s of the first 2 s wait.
  w.seconds(0.9);
  EXPECT_FALSE(barrierRising(s));
  w.seconds(0.2);
  EXPECT_TRUE(barrierRising(s));
  w.seconds(1.8);
  EXPECT_FLOAT_EQ(dragOf(*this, s.vehicle), 10);
  w.seconds(0.2);
  EXPECT_FLOAT_EQ(dragOf(*this, s.vehicle), 0);
}

TEST_F(StationEntry, SkipStopsTheControllersEntrySequenceButNotTheVehiclesBarrierSequence) {
  const Station& s = kStations[0];
  loadDrive(s);
  enter(s.tag);
  career().skip();
  w.seconds(1.1);
  EXPECT_EQ(endOf(*this, "StationBarrier1"), "finished");
  EXPECT_TRUE(active(s.panel));

  (career().*s.entry)();
  // One second is inside the first 2 s wait, so the skip lands before the barrier step; neither
  // that step nor the release may follow in the next 10 s.
  w.seconds(1);
  career().skip();
  w.seconds(10);
  EXPECT_EQ(endOf(*this, "StationEntry1delay"), "stopped");
  EXPECT_FALSE(barrierRising(s));
  EXPECT_FLOAT_EQ(dragOf(*this, s.vehicle), 10);
}

}  // namespace
}  // namespace patrol::test
