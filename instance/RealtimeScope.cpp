#include "instance/RealtimeScope.h"

#if defined(BORVANE_REALTIME_CHECKS)

#include "instance/RealtimeHooks.h"
#include "platform/ProgramSymbol.h"

#include <atomic>

const BorvaneRealtimeHooks* realtimeHooks() noexcept
{
    static const auto* const found = static_cast<const BorvaneRealtimeHooks*>(findProgramSymbol(realtimeHooksName));
    return found;
}

namespace {

// Scopes nest when a host calls one entry from inside another.
thread_local int depth = 0;
// Threads inside a scope. A Windows library's thread_local is emulated, and
// when the library unloads its storage is freed before the static
// destructors run, which then read garbage for depth: with no scope open
// anywhere, none is active.
std::atomic<int> threadsInside{0};

} // namespace

RealtimeScope::RealtimeScope() noexcept
{
    if (depth++ == 0) {
        threadsInside.fetch_add(1, std::memory_order_relaxed);
        if (const BorvaneRealtimeHooks* h = realtimeHooks())
            h->enter();
    }
}

RealtimeScope::~RealtimeScope()
{
    if (--depth == 0) {
        if (const BorvaneRealtimeHooks* h = realtimeHooks())
            h->leave();
        threadsInside.fetch_sub(1, std::memory_order_relaxed);
    }
}

bool RealtimeScope::active() noexcept { return threadsInside.load(std::memory_order_relaxed) > 0 && depth > 0; }

AudioLock::AudioLock(Mutex& mutex) noexcept : mutex(mutex)
{
    if (mutex.tryLock())
        return;
    if (const BorvaneRealtimeHooks* h = realtimeHooks())
        h->lockWaited();
    mutex.lock();
}

#endif
