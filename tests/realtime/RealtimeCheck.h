// The test programs' side of the plug-in's real-time checks: every test
// program exports the hooks (instance/RealtimeHooks.h) through which a
// library built with BORVANE_REALTIME_CHECKS reports its process entries.
// An allocation or a release on a thread inside one fails the program at its
// exit; lock waits are counted and reported.
#pragma once

namespace RealtimeCheck {

// For programs that replace operator new and delete themselves
// (AllocationCount): count the allocation or the release of a non-null
// pointer when the calling thread is inside a process entry.
void noteAllocation() noexcept;
void noteRelease() noexcept;

// What was counted so far, and the counts back at zero: for tests of the
// checks themselves.
long takeAllocations() noexcept;
long takeReleases() noexcept;
long takeLockWaits() noexcept;
long lockWaits() noexcept;

// While one lives, the thread's allocations and releases are the test
// host's own, as in a host callback that the plug-in makes from inside a
// process entry.
class HostCode {
public:
    HostCode() noexcept;
    ~HostCode();
    HostCode(const HostCode&) = delete;
    HostCode& operator=(const HostCode&) = delete;
};

} // namespace RealtimeCheck
