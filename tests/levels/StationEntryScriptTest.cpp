// The barrier and entry sequences of the four station entries, held against their step table.
#include <gtest/gtest.h>

#include "levels/ScriptSteps.h"

namespace patrol::test {
namespace {

// Turns a table of four stations into eight parameterised tests, two for each row: the hold that
// begins when the world enters the barrier's tag, and the entry run that a CareerGamePlay handler
// starts. stationCases() fills both step tables from the row; the test then loads the scene,
// starts the sequence, lets time run past its end and compares the trace with the table. The two
// sequences are tested apart, so an entry case starts with no barrier hold before it.
struct Station {
  const char* barrierSequence;
  const char* tag;
  void (CareerGamePlay::*entry)();
  const char* entrySequence;
  int mode;
  const char* vehicle;
  const char* controls;
  const char* panel;
  const char* barrier;
};

const Station kStations[] = {
    {"StationBarrier1", "StationBarrier1", &CareerGamePlay::Entry1, "StationEntry1delay", 1,
     "BikePlayer", "BikeUI", "StationEntry1", "barrieranimatorstation1"},
    {"StationBarrier2", "StationBarrier2", &CareerGamePlay::Entry2, "StationEntry2delay", 1,
     "BikePlayer", "BikeUI", "StationEntry2", "barrieranimatorstation2"},
    {"StationBarrier1F", "StationBarrier1F", &CareerGamePlay::Entry1F, "StationEntry1Fdelay", 2,
     "playerCar", "CarUI", "StationEntry1F", "barrieranimatorstation1F"},
    {"StationBarrier2F", "StationBarrier2F", &CareerGamePlay::Entry2F, "StationEntry2Fdelay", 2,
     "playerCar", "CarUI", "StationEntry2F", "barrieranimatorstation2F"},
};

std::vector<ScriptCase> stationCases() {
  std::vector<ScriptCase> cases;
  for (const Station& s : kStations) {
    const std::string vehicle = s.vehicle;
    const std::string controls = s.controls;
    // The start closures outlive this loop, so they capture the tag pointer and the handler
    // pointer by value; the tag points at a string literal, which lives as long as the program.
    const char* tag = s.tag;
    cases.push_back(
        {s.barrierSequence,
         "PlayerGamePlay",
         s.mode,
         0,
         [tag](CareerWorld& world) { world.enter(tag); },
         {
             {{}, 1},
             {{"drag " + vehicle + " 10", "-" + controls, "+" + std::string(s.panel)}, 0},
         },
         1});
    auto entry = s.entry;
    cases.push_back({s.entrySequence,
                     "CareerGamePlay",
                     s.mode,
                     0,
                     [entry](CareerWorld& world) { (world.career().*entry)(); },
                     {
                         {{}, 2},
                         {{"on " + std::string(s.barrier) + ".Animation"}, 2},
                         {{"drag " + vehicle + " 0", "-Scene1Level1", "+" + controls}, 0},
                     },
                     4});
  }
  return cases;
}

class StationEntryScript : public ::testing::TestWithParam<ScriptCase>, public CareerWorld {};

TEST_P(StationEntryScript, RunsItsStepTable) {
  const ScriptCase& c = GetParam();
  loadFor(*this, c);
  c.start(*this);
  // Two seconds more than the table: 1 + 2 = 3 s for a barrier hold and 4 + 2 = 6 s for an entry,
  // so the sequence has had time to finish before the trace is compared.
  w.seconds(c.total + 2);
  expectMatches(c, runOf(w.trace, c.name));
}

INSTANTIATE_TEST_SUITE_P(, StationEntryScript, ::testing::ValuesIn(stationCases()), CaseName{});

}  // namespace
}  // namespace patrol::test
