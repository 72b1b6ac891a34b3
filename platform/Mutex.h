// The lock that serialises a plug-in's users: a critical section on Windows,
// std::recursive_mutex elsewhere. Both are recursive, so that a host which
// calls back into the plug-in from inside a call made under the lock (the
// tempo query during audio) finds the same behaviour on both systems.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <mutex>
#endif

class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() noexcept;
    // Takes the lock when no other thread holds it; false otherwise.
    bool tryLock() noexcept;
    void unlock() noexcept;

private:
#if defined(_WIN32)
    CRITICAL_SECTION section;
#else
    std::recursive_mutex mutex;
#endif
};

// Holds a Mutex for its own lifetime, released on every way out of a scope.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) noexcept : mutex(mutex) { mutex.lock(); }
    ~MutexLock() { mutex.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& mutex;
};
