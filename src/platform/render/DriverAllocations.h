// A guard for calls into the OpenGL driver in sanitized builds: while one lives, this thread's
// allocations are not leak-checked. The driver keeps allocations for the life of the process
// (and unloads before the leak check could name it); what it allocates is not ours to answer for.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace patrol {

#if defined(__SANITIZE_ADDRESS__)
struct DriverAllocations {
  __lsan::ScopedDisabler quiet;
};
#else
struct DriverAllocations {
  DriverAllocations() {}  // user-provided, so a guard variable is not "unused"
};
#endif

}  // namespace patrol
