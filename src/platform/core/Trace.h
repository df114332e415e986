// The trace: one JSON object per line for everything game code does, written by the engine.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace patrol {

using TraceValue = std::variant<std::string, double, long long, bool, Color>;

struct TraceField {
  std::string_view key;
  TraceValue value;
};

struct TraceRecord {
  std::uint64_t frame = 0;
  double time = 0;
  std::string scene;
  std::string event;
  std::vector<std::pair<std::string, TraceValue>> fields;

  // The field's value as text (numbers in their JSON spelling), or "" if absent.
  std::string get(std::string_view key) const;
  bool has(std::string_view key) const;
};

std::string toJsonLine(const TraceRecord& record);

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  virtual void write(const TraceRecord& record) = 0;
};

// Writes JSON Lines to a file.
class JsonLinesTrace final : public TraceSink {
 public:
  explicit JsonLinesTrace(const std::string& path);
  bool ok() const { return static_cast<bool>(out_); }
  void write(const TraceRecord& record) override;

 private:
  std::ofstream out_;
};

// Keeps every record in memory (tests).
class MemoryTrace final : public TraceSink {
 public:
  void write(const TraceRecord& record) override { records.push_back(record); }
  std::vector<TraceRecord> records;
  // Records of one event kind, optionally with a given `object` or `name`.
  std::vector<const TraceRecord*> find(std::string_view event, std::string_view who = {}) const;
  void clear() { records.clear(); }
};

}  // namespace patrol
