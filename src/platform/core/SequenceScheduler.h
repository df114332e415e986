// The runtime's clock-driven scheduler of timed sequences and delayed calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Sequence.h"

namespace patrol {

class Behaviour;
class Runtime;

// How a sequence ended, as the trace's `value` of sequence_end.
enum class SequenceEnd { Finished, Stopped, OwnerInactive, Removed, Unloaded, Unbound };
std::string_view toString(SequenceEnd end);

class SequenceScheduler {
 public:
  explicit SequenceScheduler(Runtime& runtime) : runtime_(runtime) {}
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Registers the sequence under `owner` and runs its first step now. `name` must outlive the
  // sequence (a string literal, as every sequence name is).
  void start(Behaviour& owner, std::string_view name, Sequence sequence);
  // Phase 6: resumes every wait that is due at `now` and was not queued in `frame` itself, in
  // the order the sequences were started.
  void resumeDue(double now, std::uint64_t frame);
  // Ends every sequence `owner` owns.
  void stopAll(Behaviour& owner, SequenceEnd why);

  std::size_t running() const { return live_; }
  std::size_t waiting() const { return heap_.size(); }

  // Called by the awaiters.
  void scheduleWait(std::uint32_t record, float seconds);
  void setCurrent(std::uint32_t record, coro::coroutine_handle<> h) {
    records_[record].current = h;
  }

 private:
  struct Record {
    Sequence::Handle root;
    coro::coroutine_handle<> current;
    std::string_view name;
    Behaviour* owner = nullptr;
    std::uint64_t order = 0;
    std::uint32_t generation = 0;
    std::uint32_t ownerSlot = 0;
    int running = 0;  // >0 while one of its steps executes (steps can nest through starts)
    bool live = false;
    bool cancelled = false;
    SequenceEnd cancelReason = SequenceEnd::Stopped;
  };
  struct Entry {
    double due;
    std::uint64_t order;
    std::uint64_t frame;
    std::uint32_t record;
    std::uint32_t generation;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
  };

  void step(std::uint32_t record);
  void finish(std::uint32_t record, SequenceEnd why);
  void end(std::uint32_t record, SequenceEnd why);

  Runtime& runtime_;
  std::vector<Record> records_;
  std::vector<std::uint32_t> free_;
  std::vector<Entry> heap_;
  std::vector<Entry> due_;
  std::vector<Entry> notYet_;
  std::uint64_t nextOrder_ = 1;
  std::size_t live_ = 0;
};

}  // namespace patrol
