// Trace queries shared by the front end and briefing tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Trace.h"

namespace patrol::test {

// The records of `event` whose `field` reads `value` (every record of `event` if field is empty).
inline std::vector<const TraceRecord*> records(const MemoryTrace& trace, const std::string& event,
                                               const std::string& field = "",
                                               const std::string& value = "") {
  std::vector<const TraceRecord*> out;
  for (const TraceRecord& r : trace.records)
    if (r.event == event && (field.empty() || r.get(field) == value)) out.push_back(&r);
  return out;
}

// Game time of the first such record, or -1.
inline double firstAt(const MemoryTrace& trace, const std::string& event,
                      const std::string& field = "", const std::string& value = "") {
  auto hits = records(trace, event, field, value);
  return hits.empty() ? -1 : hits.front()->time;
}

// The advertising operations asked for, in order.
inline std::vector<std::string> adCalls(const MemoryTrace& trace) {
  std::vector<std::string> out;
  for (const TraceRecord* r : records(trace, "ad"))
    out.push_back(r->get("operation"));
  return out;
}

}  // namespace patrol::test
