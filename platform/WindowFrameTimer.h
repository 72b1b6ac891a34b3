// Frames for an editor on Windows when the host's loop offers no timer of
// its own: a timer of the editor's window, whose messages the host's message
// loop delivers anyway. Windows only; every call on the window's thread.
#pragma once

#include <cstdint>

class WindowFrameTimer {
public:
    using Tick = void (*)(void* context);

    WindowFrameTimer() = default;
    ~WindowFrameTimer() { stop(); }
    WindowFrameTimer(const WindowFrameTimer&) = delete;
    WindowFrameTimer& operator=(const WindowFrameTimer&) = delete;

    // tick(context) every period on window (an HWND), its failures
    // contained, until stop; a running timer is stopped first. False when
    // Windows refused the timer.
    bool start(uintptr_t window, unsigned milliseconds, Tick tick, void* context);
    // Harmless when stopped, or once the window is gone.
    void stop();

private:
    // The timer's id is the object's address, so the procedure finds it.
    static void __stdcall fire(struct HWND__* window, unsigned message, uintptr_t id, unsigned long time) noexcept;

    uintptr_t window = 0;
    Tick tick = nullptr;
    void* context = nullptr;
};
