// Small helpers the level behaviour tests share.
#pragma once

#include <string>

#include "platform/core/Runtime.h"
#include "platform/physics/Rigidbody.h"
#include "support/CareerFixture.h"

namespace patrol::test {

// Drag of a vehicle's physics body: 10 while held, 0 once given back.
inline float dragOf(CareerWorld& world, const std::string& vehicle) {
  return world.w.object(vehicle).component<Rigidbody>().linearDrag();
}

// How the named sequence ended in the trace ("finished", "stopped", ...), "" while it runs.
inline std::string endOf(CareerWorld& world, const std::string& name) {
  auto ends = world.w.trace.find("sequence_end", name);
  return ends.empty() ? "" : ends.front()->get("value");
}

// Index of the next trace record, to count only what happens from now on.
inline std::size_t mark(CareerWorld& world) {
  return world.w.trace.records.size();
}

// Records of `event` (for object or name `who`, if given) since `from`.
inline std::size_t countSince(CareerWorld& world, std::size_t from, const std::string& event,
                              const std::string& who = "") {
  std::size_t n = 0;
  const auto& records = world.w.trace.records;
  for (std::size_t i = from; i < records.size(); ++i)
    if (records[i].event == event &&
        (who.empty() || records[i].get("object") == who || records[i].get("name") == who))
      ++n;
  return n;
}

// Runs frames of exact lengths until game time reaches `t` exactly (to the last bit the
// clock can hold), so a wait that ends a hair later than `t` has not yet ended.
inline void runToExactly(TestWorld& w, double t) {
  while (w.rt.time() + 0.25 < t)
    w.rt.frame(0.25);
  w.rt.frame(t - w.rt.time());
}

}  // namespace patrol::test
