/*
 * Ties a callback to a Win32 window timer: start arms it, the message loop brings each tick to
 * fire, which calls back, and stop disarms it.
 */
#include "platform/WindowFrameTimer.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

bool WindowFrameTimer::start(uintptr_t window, unsigned milliseconds, Tick tick, void* context)
{
    stop();
    this->tick = tick;
    this->context = context;
    if (!window || SetTimer(reinterpret_cast<HWND>(window), reinterpret_cast<UINT_PTR>(this), milliseconds, fire) == 0)
        return false;
    // Recorded only once SetTimer has succeeded, so that stop never kills a timer that was
    // refused.
    this->window = window;
    return true;
}

void WindowFrameTimer::stop()
{
    if (window)
        KillTimer(reinterpret_cast<HWND>(window), reinterpret_cast<UINT_PTR>(this));
    window = 0;
}

void __stdcall WindowFrameTimer::fire(HWND, unsigned, uintptr_t id, unsigned long) noexcept
{
    auto* timer = reinterpret_cast<WindowFrameTimer*>(id);
    try {
        timer->tick(timer->context);
    } catch (...) {
    }
}
