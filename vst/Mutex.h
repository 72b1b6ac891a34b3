// The effect adaptor's lock: a critical section on Windows, std::mutex
// elsewhere. Not recursive: no holder may take it again.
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
    void unlock() noexcept;

private:
#if defined(_WIN32)
    CRITICAL_SECTION section;
#else
    std::mutex mutex;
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
