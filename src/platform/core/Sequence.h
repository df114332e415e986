// Timed sequences: C++20 coroutines that wait in game time, owned by the behaviour that starts
// them.
//
//   Sequence CareerGamePlay::Yes1() {
//     PoliceCalling->setActive(false);
//     co_await wait(12.3f);
//     ...
//   }
//
// A Sequence does nothing until a behaviour starts it (Behaviour::startSequence); then its first
// step runs at once, inside the caller. `co_await wait(s)` resumes in the first later frame whose
// game time has reached the wait's end; `co_await wait(0)` resumes in the next frame. Awaiting
// another Sequence runs it inline as part of this one (same owner, same record).
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/Coroutine.h"

namespace patrol {

class SequenceScheduler;

class [[nodiscard]] Sequence {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    coro::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    SequenceScheduler* scheduler = nullptr;
    std::uint32_t record = 0;               // index of the scheduler record this runs under
    coro::coroutine_handle<> continuation;  // the sequence awaiting this one, if any
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a sequence runs it as a part of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <class P>
  coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> parent) noexcept {
    auto& child = handle_.promise();
    child.scheduler = parent.promise().scheduler;
    child.record = parent.promise().record;
    child.continuation = parent;
    setCurrent(child.scheduler, child.record, handle_);
    return handle_;
  }
  void await_resume() const {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

 private:
  static void setCurrent(SequenceScheduler* s, std::uint32_t record, coro::coroutine_handle<> h);
  Handle handle_;
};

// `co_await wait(seconds)`: seconds of game time (single precision, as designers write them).
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};
inline Wait wait(float seconds) {
  return Wait{seconds};
}

}  // namespace patrol
