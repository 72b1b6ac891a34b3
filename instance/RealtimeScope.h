// Every process entry of every format opens a RealtimeScope and takes the
// plug-in's lock through an AudioLock. In test builds
// (BORVANE_REALTIME_CHECKS) the scope marks the thread for the test
// program's allocation count and the lock counts a wait as a try-lock that
// failed (RealtimeHooks.h); shipped and packaged builds compile both down to
// an ordinary lock.
#pragma once

#include "platform/Mutex.h"

#if defined(BORVANE_REALTIME_CHECKS)

class RealtimeScope {
public:
    RealtimeScope() noexcept;
    ~RealtimeScope();
    RealtimeScope(const RealtimeScope&) = delete;
    RealtimeScope& operator=(const RealtimeScope&) = delete;

    // Inside a scope on this thread.
    static bool active() noexcept;
};

class AudioLock {
public:
    explicit AudioLock(Mutex& mutex) noexcept;
    ~AudioLock() { mutex.unlock(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

private:
    Mutex& mutex;
};

#else

class RealtimeScope {
public:
    RealtimeScope() noexcept {}
    RealtimeScope(const RealtimeScope&) = delete;
    RealtimeScope& operator=(const RealtimeScope&) = delete;
    static bool active() noexcept { return false; }
};

using AudioLock = MutexLock;

#endif
