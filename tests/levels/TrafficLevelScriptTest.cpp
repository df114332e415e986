// Every timed sequence of the five traffic levels, held against its step table.
#include <gtest/gtest.h>

#include "levels/ScriptSteps.h"

namespace patrol::test {
namespace {

// Lists sixteen timed sequences as data and runs them all through one parameterised test. The
// small factories here make the start action of a row: nothing for an opening, a CareerGamePlay
// handler for an answered call, a tag entered or collided with for the sequences owned by
// PlayerGamePlay. The test body loads the row's scene, calls that action, lets time run past the
// stated total and compares the recorded run with the steps. The start must come after loadFor(),
// which stops the controller's own sequences for rows that are not openings.
std::function<void(CareerWorld&)> atSceneStart() {
  // An empty lambda rather than an empty std::function: the test calls start without checking it,
  // and calling an empty std::function throws.
  return [](CareerWorld&) {};
}
// Takes a pointer to member, so one factory serves yes1 to yes5; the controller is looked up in
// the world when the row runs, not when the table is built.
std::function<void(CareerWorld&)> press(void (CareerGamePlay::*handler)()) {
  return [handler](CareerWorld& world) { (world.career().*handler)(); };
}
std::function<void(CareerWorld&)> enter(const char* tag) {
  return [tag](CareerWorld& world) { world.enter(tag); };
}
std::function<void(CareerWorld&)> collide(const char* tag) {
  return [tag](CareerWorld& world) { world.collide(tag); };
}

// Closing step of the accept chains. Order counts, since actions are compared in sequence: the
// controls come up before the skip control goes.
const std::vector<std::string> kDrive = {"+BikeUI", "-Skip"};
// Opening actions of the finales of levels 1, 3, 4 and 5. The sequences chasejeep and policelevel2
// set the drag first and hide the controls second, so they spell out their own first step instead
// of using this one.
const std::vector<std::string> kHoldBike = {"-BikeUI", "drag BikePlayer 10"};

// Levels are given as indexes, so level 1 is 0. For a chain the total is the sum of the shots plus
// 2 s of transition for each: CompleteTraffic1 has 9 + 9 + 15 + 9 + 8 = 50 s of shots and 5
// transitions, which makes 60. The total is written by hand beside the shots, so changing a shot's
// time means changing both. Waits such as 12.3f are single precision while the total is a double,
// so the two sums can differ by a tiny fraction.
std::vector<ScriptCase> trafficCases() {
  return {
      // Level 1: one table written out in full, so the chain itself is pinned too.
      {"cutscenelevel1",
       "CareerGamePlay",
       1,
       0,
       atSceneStart(),
       {
           {{"+Skip", "+Scene11Level1"}, 11},
           {{"+Transition"}, 2},
           {{"-Transition", "-Scene11Level1", "+Scene111Level1"}, 12.5f},
           {{"+Transition"}, 2},
           {{"-Transition", "-Scene111Level1", "+Scene1111Level1"}, 15},
           {{"+Transition"}, 2},
           {{"-Transition", "-Scene1111Level1", "+Scene11111Level1"}, 18},
           {{"+Transition"}, 2},
           {{"-Transition", "-Scene11111Level1", "+PoliceCalling"}, 0},
       },
       64.5},
      {"Yes1", "CareerGamePlay", 1, 0, press(&CareerGamePlay::yes1),
       chain({"-PoliceCalling"}, {{"Scene111111Level1", 12.3f}}, kDrive), 14.3},
      {"CompleteTraffic1", "PlayerGamePlay", 1, 0, enter("CompleteTraffic1"),
       chain(kHoldBike,
             {{"Scene2Level1", 9},
              {"Scene3Level1", 9},
              {"Scene4Level1", 15},
              {"Scene5Level1", 9},
              {"Scene6Level1", 8}},
             {"+Complete"}),
       60},

      // Level 2: the jeep chase.
      {"cutscenelevel2", "CareerGamePlay", 1, 1, atSceneStart(),
       chain({"+Skip"}, {{"Scene1Level2", 10}, {"Scene2Level2", 12}, {"Scene3Level2", 8}},
             {"+PoliceCalling2"}),
       36},
      {"Yes2", "CareerGamePlay", 1, 1, press(&CareerGamePlay::yes2),
       chain({"-PoliceCalling2"}, {{"Scene4Level2", 12.3f}}, kDrive), 14.3},
      {"chasejeep",
       "PlayerGamePlay",
       1,
       1,
       enter("ChaseJeep"),
       {
           {{"drag BikePlayer 10", "-BikeUI", "+ChaseJeep", "off MainCamera.Camera"}, 9.5f},
           {{"-ChaseJeep", "on MainCamera.Camera", "on jeepchase.PathFollower",
             "on jeepchase.Rotatewheels", "+BikeUI", "drag BikePlayer 0"},
            0},
       },
       9.5},
      {"policelevel2",
       "PlayerGamePlay",
       1,
       1,
       collide("PoliceCatchLevel2"),
       {
           {{"drag BikePlayer 10", "-BikeUI", "off MainCamera.Camera", "+Scene5Level2",
             "off jeepchase.PathFollower", "off jeepchase.Rotatewheels"},
            4},
           {{"+Transition"}, 2},
           {{"-Transition", "-Scene5Level2", "+Scene6Level2"}, 4},
           {{"+Transition"}, 2},
           {{"-Transition", "-Scene6Level2", "+Scene7Level2"}, 11},
           {{"+Transition"}, 2},
           {{"-Transition", "-Scene7Level2", "on MainCamera.Camera", "+Complete", "timescale 0"},
            0},
       },
       25},

      // Level 3.
      {"cutscenelevel3", "CareerGamePlay", 1, 2, atSceneStart(),
       chain({"+Skip"}, {{"Scene1Level3", 13}, {"Scene2Level3", 14.5f}, {"Scene3Level3", 26.5f}},
             {"+PoliceCalling3"}),
       60},
      {"Yes3", "CareerGamePlay", 1, 2, press(&CareerGamePlay::yes3),
       chain({"-PoliceCalling3"}, {{"Scene4Level3", 12.3f}}, kDrive), 14.3},
      {"CompleteTraffic3", "PlayerGamePlay", 1, 2, enter("CompleteTraffic3"),
       chain(kHoldBike,
             {{"Scene5Level3", 9},
              {"Scene6Level3", 9},
              {"Scene7Level3", 15},
              {"Scene8Level3", 9},
              {"Scene9Level3", 10}},
             {"+Complete"}),
       62},

      // Level 4: the longest opening.
      {"cutscenelevel4", "CareerGamePlay", 1, 3, atSceneStart(),
       chain({"+Skip"},
             {{"Scene2Level4D", 14.5f},
              {"Scene1Level4", 6},
              {"Scene5Level3D", 9},
              {"Scene2Level4", 9},
              {"Scene3Level4", 8},
              {"Scene4Level4", 12.5f},
              {"Scene5Level4", 8}},
             {"+PoliceCalling4"}),
       81},
      {"Yes4", "CareerGamePlay", 1, 3, press(&CareerGamePlay::yes4),
       chain({"-PoliceCalling4"}, {{"Scene111111Level1D", 12.3f}}, kDrive), 14.3},
      {"CompleteTraffic4", "PlayerGamePlay", 1, 3, enter("CompleteTraffic4"),
       chain(kHoldBike,
             {{"Scene6Level4", 6.5f},
              {"Scene7Level4", 14},
              {"Scene8Level4", 9},
              {"Scene9Level4", 8.5f}},
             {"+Complete"}),
       46},

      // Level 5: the shortest opening.
      {"cutscenelevel5", "CareerGamePlay", 1, 4, atSceneStart(),
       chain({"+Skip"}, {{"Scene1Level5", 8}, {"Scene2Level5", 19}}, {"+PoliceCalling5"}), 31},
      {"Yes5", "CareerGamePlay", 1, 4, press(&CareerGamePlay::yes5),
       chain({"-PoliceCalling5"}, {{"Scene111111Level1D5", 12.3f}}, kDrive), 14.3},
      {"CompleteTraffic5", "PlayerGamePlay", 1, 4, enter("CompleteTraffic5"),
       chain(
           kHoldBike,
           {{"Scene3Level5", 5.8f}, {"Scene4Level5", 12}, {"Scene5Level5", 9}, {"Scene6Level5", 8}},
           {"+Complete"}),
       42.8},
  };
}

class TrafficLevelScript : public ::testing::TestWithParam<ScriptCase>, public CareerWorld {};

TEST_P(TrafficLevelScript, RunsItsStepTable) {
  const ScriptCase& c = GetParam();
  loadFor(*this, c);
  c.start(*this);
  // The extra 2 s let the last step and the end of the sequence reach the trace, and leave room
  // for an action that comes too late to show up.
  w.seconds(c.total + 2);
  expectMatches(c, runOf(w.trace, c.name));
}

// CaseName makes the sequence name the test's name, and gtest requires those to be unique within
// the suite and made of letters, digits or underscores; two rows for one sequence would clash.
INSTANTIATE_TEST_SUITE_P(, TrafficLevelScript, ::testing::ValuesIn(trafficCases()), CaseName{});

}  // namespace
}  // namespace patrol::test
