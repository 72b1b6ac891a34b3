// The Windows libraries carry their own runtime, so the test program's
// operator new and delete never see their allocations: in test builds they
// count their own, and their releases, on a thread inside a RealtimeScope.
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

void countedRelease(void* p) noexcept
{
    if (p && RealtimeScope::active())
        if (const BorvaneRealtimeHooks* hooks = realtimeHooks())
            hooks->released();
    std::free(p);
}

#include "instance/OperatorNewSet.h"
