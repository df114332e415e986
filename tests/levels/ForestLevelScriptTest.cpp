// Every timed sequence of the five forest levels, held against its step table.
#include <gtest/gtest.h>

#include "levels/ScriptSteps.h"

namespace patrol::test {
namespace {

// Does nothing, because loading the scene already starts the opening and loadFor leaves it
// running. runOf searches the trace from its first record, so a start logged during the load is
// still found.
std::function<void(CareerWorld&)> atSceneStart() {
  return [](CareerWorld&) {};
}
// Asks the world for its career only when called, since the table of cases is built before a world
// is loaded.
std::function<void(CareerWorld&)> press(void (CareerGamePlay::*handler)()) {
  return [handler](CareerWorld& world) { (world.career().*handler)(); };
}
// Keeps the bare pointer, not a copy of the text, so the tag must outlive the case, as the string
// literals below do.
std::function<void(CareerWorld&)> enter(const char* tag) {
  return [tag](CareerWorld& world) { world.enter(tag); };
}
std::function<void(CareerWorld&)> collide(const char* tag) {
  return [tag](CareerWorld& world) { world.collide(tag); };
}

// Closes the accept sequences. chain puts it after the hiding of the last shot, and expectMatches
// compares actions in order, so the order here counts.
const std::vector<std::string> kDrive = {"+CarUI", "+Dog", "-Skip"};
// Opens the finales of levels 1, 2 and 4. The drag is spelled 10 because actionOf prints numbers
// without trailing zeros.
const std::vector<std::string> kHoldCar = {"-CarUI", "-Dog", "drag playerCar 10"};

// The five accept sequences: the first shot 12.3 s, the second 3.5 s.
ScriptCase accept(const char* name, int level, void (CareerGamePlay::*handler)(),
                  const char* callPanel, const char* first, const char* second) {
  // chain adds a 2 s Transition after each shot, so the total is 12.3 + 2 + 3.5 + 2 = 19.8, with
  // the second shot coming up at 14.3 s.
  return {name,
          "CareerGamePlay",
          2,
          level,
          press(handler),
          chain({std::string("-") + callPanel}, {{first, 12.3f}, {second, 3.5f}}, kDrive),
          19.8};
}

// The total is written apart from the steps so that expectMatches can hold the waits against it:
// cutscenelevel1F has 5 + 17 + 8 + 5 = 35 s of shots plus four 2 s transitions, 43. Level indices
// start at 0. Chases and catches are spelled out because they break chain's pattern: chaseTiger,
// for instance, hides its shot as Transition comes up. Where a row ends in "start complete", runOf
// leaves out what that new sequence logs in the same frame.
std::vector<ScriptCase> forestCases() {
  return {
      // Level 1.
      {"cutscenelevel1F", "CareerGamePlay", 2, 0, atSceneStart(),
       chain({"+Skip"},
             {{"Scene011Level1F", 5},
              {"Scene1Level1F", 17},
              {"Scene2Level1F", 8},
              {"Scene3Level1F", 5}},
             {"+PoliceCalling1F"}),
       43},
      accept("Yes1F", 0, &CareerGamePlay::yes1F, "PoliceCalling1F", "Scene4Level2D1",
             "Scene44Level1F"),
      {"CompleteForest1", "PlayerGamePlay", 2, 0, enter("CompleteForest1"),
       chain(kHoldCar,
             {{"Scene5Level1F", 10},
              {"Scene6Level1F", 9},
              {"Scene7Level1F", 13},
              {"Scene8Level1F", 10}},
             {"+Complete"}),
       50},

      // Level 2: recorded through `complete`.
      {"cutscenelevel2F", "CareerGamePlay", 2, 1, atSceneStart(),
       chain({"+Skip"}, {{"Scene1Level2F", 15}, {"Scene2Level2F", 10}}, {"+PoliceCalling2F"}), 29},
      accept("Yes2F", 1, &CareerGamePlay::yes2F, "PoliceCalling2F", "Scene4Level2D2F",
             "Scene44Level12F"),
      {"CompleteForest2", "PlayerGamePlay", 2, 1, enter("CompleteForest2"),
       chain(kHoldCar, {{"Scene5Level2F", 10}, {"Scene6Level2F", 9}}, {"start complete"}), 23},

      // Level 3: the tiger.
      {"cutscenelevel3F", "CareerGamePlay", 2, 2, atSceneStart(),
       chain({"+Skip"}, {{"Scene1Level3F", 8}, {"Scene2Level3F", 9}}, {"+PoliceCalling3F"}), 21},
      accept("Yes3F", 2, &CareerGamePlay::yes3F, "PoliceCalling3F", "Scene4Level2D3F",
             "Scene44Level13F"),
      {"chaseTiger",
       "PlayerGamePlay",
       2,
       2,
       enter("ChaseTiger"),
       {
           {{"drag playerCar 10", "-CarUI", "-Dog", "+Scene5Level3F", "off MainCamera.Camera"}, 4},
           {{"-Scene5Level3F", "+Transition"}, 2},
           {{"-Transition", "+Tigerrunning"}, 3.5f},
           {{"-Tigerrunning", "on MainCamera.Camera", "on ChaseTiger.PathFollower",
             "on ChaseTiger.Animation", "+CarUI", "drag playerCar 0"},
            0},
       },
       9.5},
      {"TigerCatchLevel3",
       "PlayerGamePlay",
       2,
       2,
       collide("TigerCatchLevel3"),
       {
           {{"drag playerCar 10", "-CarUI", "off MainCamera.Camera", "-tigerchild",
             "+Scene6Level3F", "off ChaseTiger.PathFollower", "off ChaseTiger.Animation"},
            7},
           {{"+Transition"}, 2},
           {{"-Transition", "-Scene6Level3F", "+Scene7Level13F"}, 11},
           {{"+Transition"}, 2},
           {{"-Transition", "-Scene7Level13F", "on MainCamera.Camera", "+Complete", "timescale 0"},
            0},
       },
       22},

      // Level 4: recorded through `complete`.
      {"cutscenelevel4F", "CareerGamePlay", 2, 3, atSceneStart(),
       chain({"+Skip"},
             {{"Scene1Level4F", 6},
              {"Scene2Level4F", 12},
              {"Scene3Level4F", 6},
              {"Scene4Level4F", 5}},
             {"+PoliceCalling4F"}),
       37},
      accept("Yes4F", 3, &CareerGamePlay::yes4F, "PoliceCalling4F", "Scene4Level2D4F",
             "Scene44Level14F"),
      {"CompleteForest4", "PlayerGamePlay", 2, 3, enter("CompleteForest4"),
       chain(kHoldCar, {{"Scene5Level4F", 10}, {"Scene6Level4F", 9}, {"Scene7Level14F", 11}},
             {"start complete"}),
       36},

      // Level 5: the monkey.
      {"cutscenelevel5F", "CareerGamePlay", 2, 4, atSceneStart(),
       chain({"+Skip"}, {{"Scene1Level5F", 14}, {"Scene2Level5F", 9}}, {"+PoliceCalling5F"}), 27},
      accept("Yes5F", 4, &CareerGamePlay::yes5F, "PoliceCalling5F", "Scene4Level2D5F",
             "Scene44Level15F"),
      {"ChaseMonkey",
       "PlayerGamePlay",
       2,
       4,
       enter("ChaseMonkey"),
       {
           {{"drag playerCar 10", "-CarUI", "-Dog", "+Scene3Level5F", "off MainCamera.Camera"}, 8},
           {{"-Scene3Level5F", "+Transition"}, 2},
           {{"-Transition", "+pathwaymonkey", "+mokeyrunning"}, 2.5f},
           {{"-mokeyrunning", "on MainCamera.Camera", "on chaseMonkey.PathFollower",
             "on chaseMonkey.Animation", "+CarUI", "drag playerCar 0"},
            0},
       },
       12.5},
      {"MonkeyCatchLevel5",
       "PlayerGamePlay",
       2,
       4,
       collide("MonkeyCatchLevel5"),
       {
           {{"drag playerCar 10", "-CarUI", "off MainCamera.Camera", "-MonkeyChild",
             "+Scene4Level5F", "off chaseMonkey.PathFollower", "off chaseMonkey.Animation"},
            7},
           {{"+Transition"}, 2},
           {{"-Transition", "-Scene4Level5F", "on MainCamera.Camera", "+Complete", "timescale 0"},
            0},
       },
       9},
  };
}

// Inherits CareerWorld so that the running test is itself the world handed to loadFor and the
// starter.
class ForestLevelScript : public ::testing::TestWithParam<ScriptCase>, public CareerWorld {};

TEST_P(ForestLevelScript, RunsItsStepTable) {
  const ScriptCase& c = GetParam();
  // Must come before the start: except for openings, loadFor stops the career's sequences, which
  // would otherwise mix their actions into this one's records.
  loadFor(*this, c);
  c.start(*this);
  // The two spare seconds absorb waits that overrun by up to a frame each, so the end is in the
  // trace when it is checked.
  w.seconds(c.total + 2);
  expectMatches(c, runOf(w.trace, c.name));
}

// GoogleTest needs a different name for each row, so CaseName must not yield duplicates.
INSTANTIATE_TEST_SUITE_P(, ForestLevelScript, ::testing::ValuesIn(forestCases()), CaseName{});

}  // namespace
}  // namespace patrol::test
