// operator new and delete for test programs that do not replace them
// otherwise: they tell the real-time check of every allocation and release.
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

void countedRelease(void* p) noexcept
{
    if (p)
        RealtimeCheck::noteRelease();
    std::free(p);
}

#include "instance/OperatorNewSet.h"
