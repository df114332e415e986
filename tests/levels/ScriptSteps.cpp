#include "levels/ScriptSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace patrol::test {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kEps = 1e-5;

std::string number(const std::string& json) {
  // The trace spells numbers as JSON does; 10.0 and 10 are the same drag.
  std::ostringstream out;
  out << std::stod(json);
  return out.str();
}

// The action a trace record stands for, or "" for records that are not script actions.
std::string actionOf(const TraceRecord& r) {
  const std::string& e = r.event;
  if (e == "activate") return "+" + r.get("object");
  if (e == "deactivate") return "-" + r.get("object");
  if (e == "enable") return "on " + r.get("object") + "." + r.get("component");
  if (e == "disable") return "off " + r.get("object") + "." + r.get("component");
  if (e == "drag") return "drag " + r.get("object") + " " + number(r.get("value"));
  if (e == "timescale") return "timescale " + number(r.get("value"));
  if (e == "volume") return "volume " + number(r.get("value"));
  if (e == "play") return "play " + r.get("object");
  if (e == "setting") return "set " + r.get("key") + "=" + r.get("value");
  if (e == "sequence_start") return "start " + r.get("name");
  return "";
}

}  // namespace

std::vector<Step> chain(std::vector<std::string> lead,
                        std::vector<std::pair<std::string, float>> shots,
                        std::vector<std::string> close) {
  std::vector<Step> steps;
  std::vector<std::string> next = std::move(lead);
  for (auto& [shot, seconds] : shots) {
    next.push_back("+" + shot);
    steps.push_back({next, seconds});
    steps.push_back({{"+Transition"}, 2});
    next = {"-Transition", "-" + shot};
  }
  next.insert(next.end(), close.begin(), close.end());
  steps.push_back({next, 0});
  return steps;
}

void loadFor(CareerWorld& world, const ScriptCase& c) {
  world.options.mode = c.mode;
  world.options.trafficLevel = c.level;
  world.options.forestLevel = c.level;
  world.options.villageLevel = c.level;
  world.load();
  if (!c.name || std::string(c.name).rfind("cutscenelevel", 0) != 0)
    world.career().stopAllSequences();
}

Run runOf(const MemoryTrace& trace, const std::string& name) {
  Run run;
  const auto& records = trace.records;
  std::size_t i = 0;
  for (; i < records.size(); ++i)
    if (records[i].event == "sequence_start" && records[i].get("name") == name) break;
  if (i == records.size()) return run;
  run.started = true;
  run.startTime = records[i].time;
  run.owner = records[i].get("owner");
  std::uint64_t frame = records[i].frame;
  std::uint64_t skipFrame = static_cast<std::uint64_t>(-1);
  run.steps.push_back({records[i].time, {}});
  for (++i; i < records.size(); ++i) {
    const TraceRecord& r = records[i];
    if (r.event == "sequence_end" && r.get("name") == name) {
      run.ended = r.get("value");
      run.endTime = r.time;
      break;
    }
    // What a sequence started from this one does in its first step is not this one's action.
    if (r.frame == skipFrame) continue;
    std::string action = actionOf(r);
    if (action.empty()) continue;
    if (r.frame != frame) {
      frame = r.frame;
      run.steps.push_back({r.time, {}});
    }
    run.steps.back().actions.push_back(action);
    if (r.event == "sequence_start") skipFrame = r.frame;
  }
  // A sequence whose first step only waits shows no actions at its start.
  if (run.steps.front().actions.empty()) run.steps.erase(run.steps.begin());
  return run;
}

void expectMatches(const ScriptCase& c, const Run& run) {
  ASSERT_TRUE(run.started) << c.name << " never started";
  EXPECT_EQ(run.owner, c.owner);
  EXPECT_EQ(run.ended, "finished");

  // The table itself adds up to the stated duration.
  double sum = 0;
  for (const Step& s : c.steps)
    sum += s.wait;
  EXPECT_NEAR(sum, c.total, 1e-4) << "the table of " << c.name << " does not add up";

  // Steps that only wait leave nothing in the trace; their wait goes to the next step's gap.
  std::vector<std::vector<std::string>> expected;
  std::vector<double> offsets;  // from the start, by the table
  std::vector<int> waitsBefore;
  double at = 0;
  int waits = 0;
  for (const Step& s : c.steps) {
    if (!s.actions.empty()) {
      expected.push_back(s.actions);
      offsets.push_back(at);
      waitsBefore.push_back(waits);
    }
    at += s.wait;
    ++waits;
  }
  std::vector<std::vector<std::string>> actual;
  for (const RanStep& s : run.steps)
    actual.push_back(s.actions);
  ASSERT_EQ(actual, expected) << c.name;

  // Each wait ends on the first frame at or past its end, so a step may run up to one frame
  // late per wait before it, never early.
  for (std::size_t k = 0; k < run.steps.size(); ++k) {
    double ran = run.steps[k].time - run.startTime;
    double prevRan = k ? run.steps[k - 1].time - run.startTime : 0;
    double gap = offsets[k] - (k ? offsets[k - 1] : 0);
    int waitsBetween = waitsBefore[k] - (k ? waitsBefore[k - 1] : 0);
    EXPECT_GE(ran - prevRan, gap - kEps) << c.name << " step " << k << " came early";
    EXPECT_LE(ran - prevRan, gap + waitsBetween * kFrame + kEps)
        << c.name << " step " << k << " came late";
  }
  double last = run.steps.back().time - run.startTime;
  EXPECT_GE(last, c.total - kEps) << c.name;
  EXPECT_LE(last, c.total + waits * kFrame + kEps) << c.name;
  EXPECT_DOUBLE_EQ(run.endTime, run.steps.back().time) << c.name << " goes on after its last step";
}

}  // namespace patrol::test
