// operator new for test programs that do not replace it otherwise: it tells
// the real-time check of every allocation.
#include "tests/realtime/RealtimeCheck.h"

#include <cstdlib>
#include <new>

void* countedAllocate(std::size_t size)
{
    RealtimeCheck::noteAllocation();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void countedRelease(void* p) noexcept { std::free(p); }

#include "instance/OperatorNewSet.h"
