/*
 * Counts heap use and lock waits that happen while a thread is inside a process entry. The
 * exported table gives a library five hooks: two keep a per-thread depth, the others add to shared
 * atomic totals. noteAllocation and noteRelease add to the same totals, but only when that depth
 * is above zero. A static object reads what is left at exit and turns it into the program's
 * verdict.
 */
#include "tests/realtime/RealtimeCheck.h"

#include "instance/RealtimeHooks.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#define REALTIME_EXPORT __attribute__((dllexport))
#else
#define REALTIME_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// A depth, not a flag: with nested entries the thread stays inside until the outermost one leaves.
thread_local int inside = 0;
thread_local int hostCode = 0;
std::atomic<long> entries{0};
std::atomic<long> allocations{0};
std::atomic<long> releases{0};
std::atomic<long> waits{0};

void enter()
{
    ++inside;
    entries.fetch_add(1, std::memory_order_relaxed);
}
void leave() { --inside; }
void lockWaited() { waits.fetch_add(1, std::memory_order_relaxed); }
void allocated()
{
    // Counts nothing while a HostCode lives on this thread; that too is a depth, so HostCode
    // objects may nest.
    if (hostCode == 0)
        allocations.fetch_add(1, std::memory_order_relaxed);
}
void released()
{
    if (hostCode == 0)
        releases.fetch_add(1, std::memory_order_relaxed);
}

// At the program's exit: its verdict on everything the plug-in did.
struct Report {
    ~Report()
    {
        const long allocated = allocations.load();
        const long released = releases.load();
        if (waits.load() > 0)
            std::fprintf(stderr, "real-time check: %ld of %ld process entries waited for the lock\n", waits.load(),
                         entries.load());
        if (allocated > 0 || released > 0) {
            std::fprintf(stderr, "real-time check FAILED: %ld allocations and %ld releases inside process entries\n",
                         allocated, released);
            std::fflush(nullptr); // stdout too, or a piped log loses what ran
            std::_Exit(1);
        }
    }
} report;

} // namespace

// A const object has internal linkage in C++ unless declared extern first, and the table could not
// then be found by name.
extern "C" REALTIME_EXPORT const BorvaneRealtimeHooks borvaneRealtimeHooks;
const BorvaneRealtimeHooks borvaneRealtimeHooks = {enter, leave, lockWaited, allocated, released};

namespace RealtimeCheck {

void noteAllocation() noexcept
{
    if (inside > 0)
        allocated();
}

void noteRelease() noexcept
{
    if (inside > 0)
        released();
}

// Reads and clears in one atomic step, so a count added meanwhile is not lost. What is taken here
// no longer fails the program at exit.
long takeAllocations() noexcept { return allocations.exchange(0); }
long takeReleases() noexcept { return releases.exchange(0); }
long takeLockWaits() noexcept { return waits.exchange(0); }
long lockWaits() noexcept { return waits.load(); }

HostCode::HostCode() noexcept { ++hostCode; }
HostCode::~HostCode() { --hostCode; }

} // namespace RealtimeCheck
