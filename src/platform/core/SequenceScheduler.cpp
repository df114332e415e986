/*
 * Runs coroutine sequences against game time, with one record per started sequence. start fills a
 * record and steps it at once; a wait reached inside a step puts an entry on the heap, and
 * resumeDue later steps the records whose entries have come due. finish frees a record for reuse,
 * so heap entries carry a generation that tells a reused record from the one they were made for.
 */
#include "platform/core/SequenceScheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/Runtime.h"

namespace patrol {

namespace {
// Game time is a sum of frame durations; a wait that should end exactly on a frame boundary
// must not slip a frame because of rounding in that sum.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

std::string_view toString(SequenceEnd end) {
  switch (end) {
    case SequenceEnd::Finished:
      return "finished";
    case SequenceEnd::Stopped:
      return "stopped";
    case SequenceEnd::OwnerInactive:
      return "owner_inactive";
    case SequenceEnd::Removed:
      return "removed";
    case SequenceEnd::Unloaded:
      return "unloaded";
    case SequenceEnd::Unbound:
      return "unbound";
  }
  return "finished";
}

SequenceScheduler::~SequenceScheduler() {
  // Destroying the root frame also destroys the awaited child sequences it holds, so current needs
  // no destroy of its own.
  for (auto& r : records_)
    if (r.live && r.root) r.root.destroy();
}

void SequenceScheduler::start(Behaviour& owner, std::string_view name, Sequence sequence) {
  if (!sequence.valid()) return;
  std::uint32_t idx;
  if (!free_.empty()) {
    idx = free_.back();
    free_.pop_back();
  } else {
    idx = static_cast<std::uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[idx];
  r.root = sequence.release();
  r.current = r.root;
  r.name = name;
  r.owner = &owner;
  r.order = nextOrder_++;
  r.live = true;
  r.cancelled = false;
  r.running = 0;
  r.ownerSlot = static_cast<std::uint32_t>(owner.owned_.size());
  owner.owned_.push_back(idx);
  ++live_;
  // The awaiters read these two from the promise, so they must be set before the first step.
  auto& promise = r.root.promise();
  promise.scheduler = this;
  promise.record = idx;
  if (runtime_.tracing())
    runtime_.trace("sequence_start",
                   {{"name", std::string(name)}, {"owner", std::string(owner.kind())}});
  step(idx);
}

void SequenceScheduler::step(std::uint32_t idx) {
  coro::coroutine_handle<> h = records_[idx].current;
  ++records_[idx].running;
  h.resume();
  Record& r = records_[idx];  // the vector may have grown while the step ran
  --r.running;
  if (r.running > 0) return;  // an outer step of the same record is still on the stack
  if (r.cancelled) {
    finish(idx, r.cancelReason);
    return;
  }
  if (!r.root.done()) return;
  std::exception_ptr error = r.root.promise().error;
  if (!error) {
    finish(idx, SequenceEnd::Finished);
    return;
  }
  // An unbound slot is reported and ends only this sequence. Any other exception ends the record
  // first and then goes on to the caller of step.
  try {
    std::rethrow_exception(error);
  } catch (const UnboundSlot& e) {
    std::string name(r.name);
    runtime_.reportUnbound(name, e.missing());
    finish(idx, SequenceEnd::Unbound);
  } catch (...) {
    finish(idx, SequenceEnd::Finished);
    throw;
  }
}

void SequenceScheduler::scheduleWait(std::uint32_t idx, float seconds) {
  // NaN, infinite and negative waits count as 0.
  double s = std::isfinite(seconds) && seconds > 0 ? static_cast<double>(seconds) : 0.0;
  const Record& r = records_[idx];
  heap_.push_back({runtime_.time() + s, r.order, runtime_.frameCount(), idx, r.generation});
  std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void SequenceScheduler::resumeDue(double now, std::uint64_t frame) {
  due_.clear();
  notYet_.clear();
  // Later compares in reverse, so the front of the heap is the earliest due entry.
  while (!heap_.empty() && heap_.front().due <= now + kTimeEpsilon) {
    std::pop_heap(heap_.begin(), heap_.end(), Later{});
    Entry e = heap_.back();
    heap_.pop_back();
    const Record& r = records_[e.record];
    if (!r.live || r.generation != e.generation) continue;  // ended while waiting
    // A wait begun in this very frame (a 0 s wait from a handler, say) resumes next frame.
    (e.frame >= frame ? notYet_ : due_).push_back(e);
  }
  // Putting these back only now keeps the loop above from popping them again without end.
  for (const Entry& e : notYet_) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), Later{});
  }
  // With waits due at 1.0 and 1.2 both reached, the sequence started first goes first, even if its
  // wait is the later one.
  std::sort(due_.begin(), due_.end(),
            [](const Entry& a, const Entry& b) { return a.order < b.order; });
  for (const Entry& e : due_) {
    // An earlier step in this loop may have ended this record or handed it to a new sequence.
    const Record& r = records_[e.record];
    if (!r.live || r.generation != e.generation || r.cancelled) continue;
    step(e.record);
  }
}

void SequenceScheduler::stopAll(Behaviour& owner, SequenceEnd why) {
  // finish edits owner.owned_ by swap and pop, so the loop walks a copy.
  std::vector<std::uint32_t> owned = owner.owned_;
  for (std::uint32_t idx : owned)
    end(idx, why);
}

void SequenceScheduler::end(std::uint32_t idx, SequenceEnd why) {
  Record& r = records_[idx];
  if (!r.live) return;
  if (r.running > 0) {
    // Never destroy a coroutine from inside itself: the step finishes, then the record ends.
    if (!r.cancelled) r.cancelReason = why;
    r.cancelled = true;
    return;
  }
  finish(idx, why);
}

void SequenceScheduler::finish(std::uint32_t idx, SequenceEnd why) {
  Record& r = records_[idx];
  Behaviour& owner = *r.owner;
  auto& owned = owner.owned_;
  std::uint32_t slot = r.ownerSlot;
  if (slot < owned.size() && owned[slot] == idx) {
    // The last entry fills the gap and learns its new slot: removing slot 0 of [4, 7, 9] leaves
    // [9, 7].
    owned[slot] = owned.back();
    records_[owned[slot]].ownerSlot = slot;
    owned.pop_back();
  }
  if (runtime_.tracing())
    runtime_.trace("sequence_end", {{"name", std::string(r.name)},
                                    {"owner", std::string(owner.kind())},
                                    {"value", std::string(toString(why))}});
  Sequence::Handle root = r.root;
  r.root = {};
  r.current = {};
  r.owner = nullptr;
  r.live = false;
  r.cancelled = false;
  // A wait queued under generation 0 no longer matches once this makes it 1, so resumeDue drops
  // it.
  ++r.generation;
  --live_;
  free_.push_back(idx);
  // The frame goes last: destructors that run here may call the scheduler again, and by now the
  // record is already released.
  if (root) root.destroy();
}

}  // namespace patrol
