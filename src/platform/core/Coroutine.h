// The coroutine library types under one name: <coroutine> where the standard library has it,
// the older <experimental/coroutine> where it has only that (libc++ 13, the web build's).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace patrol::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace patrol::coro
#else
#include <experimental/coroutine>
namespace patrol::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace patrol::coro
#endif
