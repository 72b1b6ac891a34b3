// The Windows libraries carry their own runtime, so the test program's
// operator new never sees their allocations: in test builds they count their
// own on a thread inside a RealtimeScope.
#include "instance/RealtimeHooks.h"
#include "instance/RealtimeScope.h"

#include <cstdlib>
#include <new>

void* countedAllocate(std::size_t size)
{
    if (RealtimeScope::active())
        if (const BorvaneRealtimeHooks* hooks = realtimeHooks())
            hooks->allocated();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void countedRelease(void* p) noexcept { std::free(p); }

#include "instance/OperatorNewSet.h"
