#include "instance/RealtimeScope.h"

#if defined(BORVANE_REALTIME_CHECKS)

#include "instance/RealtimeHooks.h"
#include "platform/ProgramSymbol.h"

const BorvaneRealtimeHooks* realtimeHooks() noexcept
{
    static const auto* const found = static_cast<const BorvaneRealtimeHooks*>(findProgramSymbol(realtimeHooksName));
    return found;
}

namespace {

// Scopes nest when a host calls one entry from inside another.
thread_local int depth = 0;

} // namespace

RealtimeScope::RealtimeScope() noexcept
{
    if (depth++ == 0)
        if (const BorvaneRealtimeHooks* h = realtimeHooks())
            h->enter();
}

RealtimeScope::~RealtimeScope()
{
    if (--depth == 0)
        if (const BorvaneRealtimeHooks* h = realtimeHooks())
            h->leave();
}

bool RealtimeScope::active() noexcept { return depth > 0; }

AudioLock::AudioLock(Mutex& mutex) noexcept : mutex(mutex)
{
    if (mutex.tryLock())
        return;
    if (const BorvaneRealtimeHooks* h = realtimeHooks())
        h->lockWaited();
    mutex.lock();
}

#endif
