// Step tables for the level scripts, and a check that holds a sequence's run, as the trace saw
// it, against its table: the actions of each step in order, when each step ran, who owned it.
//
// Actions are written as the trace tells them apart:
//   "+Name" / "-Name"          activate / deactivate an object
//   "on Name.Kind" / "off ..."  enable / disable a component (Camera, PathFollower, ...)
//   "drag Name 10"             linear drag of a physics body
//   "timescale 0"              game time scale
//   "play Name"                an audio source plays
//   "start name"               another timed sequence is started (what it does is not recorded)
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Trace.h"
#include "support/CareerFixture.h"

namespace patrol::test {

struct Step {
  std::vector<std::string> actions;  // empty: a step that only waits
  float wait = 0;                    // seconds after the step; 0 on the last step (it ends)
};

struct ScriptCase {
  const char* name;                         // the sequence as the trace names it
  const char* owner;                        // "CareerGamePlay" or "PlayerGamePlay"
  int mode;                                 // duty the scene starts in
  int level;                                // selected level of every duty
  std::function<void(CareerWorld&)> start;  // starts it, on a scene whose start has run
  std::vector<Step> steps;
  double total;  // the stated duration, from the first step to the last
};

// The scene chain as the level tables write it: `lead` and the first shot in one step, each
// shot for its time, `Transition` for 2 s, then `Transition` and the shot go and the next shot
// (or, after the last, `close`) comes.
std::vector<Step> chain(std::vector<std::string> lead,
                        std::vector<std::pair<std::string, float>> shots,
                        std::vector<std::string> close);

// Loads the case's scene. Openings start with it; for everything else the controller's own
// sequences are stopped first, so only the sequence under test acts.
void loadFor(CareerWorld& world, const ScriptCase& c);

// One step as it ran: its game time and its actions in order.
struct RanStep {
  double time = 0;
  std::vector<std::string> actions;
};
struct Run {
  bool started = false;
  double startTime = 0;
  std::string owner;
  std::vector<RanStep> steps;
  std::string ended;  // the sequence_end value ("finished", "stopped", ...), "" if running
  double endTime = 0;
};

// The run of the first sequence named `name` in the trace.
Run runOf(const MemoryTrace& trace, const std::string& name);

// Checks `run` against the case's table (actions per step, the time between steps, the total,
// the owner, and that it finished).
void expectMatches(const ScriptCase& c, const Run& run);

inline void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

// For INSTANTIATE_TEST_SUITE_P: the sequence's own name.
struct CaseName {
  std::string operator()(const ::testing::TestParamInfo<ScriptCase>& info) const {
    return info.param.name;
  }
};

}  // namespace patrol::test
