// A guard for calls into the OpenGL driver in sanitized builds: while one lives, this thread's
// allocations are not leak-checked. The driver keeps allocations for the life of the process
// (and unloads before the leak check could name it); what it allocates is not ours to answer for.
#pragma once

// GCC says __SANITIZE_ADDRESS__, Clang __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define PATROL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PATROL_ASAN 1
#endif
#endif
#ifndef PATROL_ASAN
#define PATROL_ASAN 0
#endif

#if PATROL_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace patrol {

#if PATROL_ASAN
struct DriverAllocations {
  __lsan::ScopedDisabler quiet;
};
#else
struct DriverAllocations {
  DriverAllocations() {}  // user-provided, so a guard variable is not "unused"
};
#endif

}  // namespace patrol
