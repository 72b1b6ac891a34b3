/*
 * Widens the Windows thread id, or reinterprets the pthread_self handle elsewhere, so that both
 * compare as plain integers.
 */
#include "platform/ThreadIdentity.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

uintptr_t currentThreadIdentity() noexcept
{
    return static_cast<uintptr_t>(GetCurrentThreadId());
}

#else
#include <pthread.h>

uintptr_t currentThreadIdentity() noexcept
{
    return reinterpret_cast<uintptr_t>(reinterpret_cast<void*>(pthread_self()));
}

#endif
