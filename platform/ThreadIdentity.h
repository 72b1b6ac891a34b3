// The calling thread as a number that two threads never share while both
// run: how an adaptor remembers which thread a host called its main thread.
#pragma once

#include <cstdint>

uintptr_t currentThreadIdentity() noexcept;
