// What a test program offers a plug-in library built with real-time checks
// (BORVANE_REALTIME_CHECKS): it exports one BorvaneRealtimeHooks under the
// name realtimeHooksName, and the library's process entries report to it.
// Without the export, as in every real host, the checks do nothing.
#pragma once

extern "C" {

struct BorvaneRealtimeHooks {
    // The calling thread runs a process entry from now until leave: the
    // program counts its allocations and releases there (through its
    // operator new and delete).
    void (*enter)();
    void (*leave)();
    // The entry found the plug-in's lock held and had to wait for it.
    void (*lockWaited)();
    // An allocation the library saw itself on such a thread (the Windows
    // libraries, which carry their own operator new).
    void (*allocated)();
    // A release it saw there: freeing takes the allocator's lock as well.
    void (*released)();
};

} // extern "C"

constexpr const char* realtimeHooksName = "borvaneRealtimeHooks";

// In a library built with the checks: the hooks of the program that loaded
// it, looked up once; null in every real host.
const BorvaneRealtimeHooks* realtimeHooks() noexcept;
