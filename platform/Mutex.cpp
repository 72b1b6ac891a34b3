#include "platform/Mutex.h"

#if defined(_WIN32)

Mutex::Mutex() { InitializeCriticalSection(&section); }
Mutex::~Mutex() { DeleteCriticalSection(&section); }
void Mutex::lock() noexcept { EnterCriticalSection(&section); }
bool Mutex::tryLock() noexcept { return TryEnterCriticalSection(&section) != 0; }
void Mutex::unlock() noexcept { LeaveCriticalSection(&section); }

#else

Mutex::Mutex() = default;
Mutex::~Mutex() = default;

// std::recursive_mutex::lock throws only for resource errors (more nested
// holds than the system counts); the audio path must never see an exception.
void Mutex::lock() noexcept { mutex.lock(); }
bool Mutex::tryLock() noexcept { return mutex.try_lock(); }
void Mutex::unlock() noexcept { mutex.unlock(); }

#endif
