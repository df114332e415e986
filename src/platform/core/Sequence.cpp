/*
 * Keeps the scheduler's record pointing at the innermost running sequence, so that a later resume
 * enters the one that waits and not its root.
 */
#include "platform/core/Sequence.h"

#include "platform/core/SequenceScheduler.h"

namespace patrol {

coro::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    p.scheduler->setCurrent(p.record, p.continuation);
    return p.continuation;
  }
  // A root has no awaiter, so control returns to whoever resumed it.
  return coro::noop_coroutine();
}

void Sequence::setCurrent(SequenceScheduler* s, std::uint32_t record, coro::coroutine_handle<> h) {
  s->setCurrent(record, h);
}

void Wait::await_suspend(Sequence::Handle h) const {
  auto& p = h.promise();
  p.scheduler->setCurrent(p.record, h);
  p.scheduler->scheduleWait(p.record, seconds);
}

}  // namespace patrol
