// A host's top-level window on the X display, for opening editors in. Plain
// types only: Xlib's names clash with the framework's.
#pragma once

#include "tests/reliability/X11Mouse.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class X11Parent {
public:
    // available() is false when there is no display.
    explicit X11Parent(int width = 600, int height = 300);
    ~X11Parent();
    X11Parent(const X11Parent&) = delete;
    X11Parent& operator=(const X11Parent&) = delete;

    bool available() const;
    // The window id as effEditOpen takes it.
    void* handle() const;
    int childCount() const;
    // A left-button event or a move with the button down at (x, y) in the
    // given window (the editor's), on this connection.
    void sendMouse(uintptr_t window, X11Mouse kind, int x, int y) const;

    // Any button (4 and 5 are the wheel), a move or the pointer's leaving,
    // with the state of the modifiers and buttons as X masks.
    using Input = X11Input;
    static constexpr unsigned shiftMask = 1;
    static constexpr unsigned controlMask = 4;
    static constexpr unsigned button1Mask = 256;
    void sendInput(uintptr_t window, Input kind, unsigned button, int x, int y, unsigned state) const;
    // A window's size as the server has it; the host's resize of it.
    std::pair<int, int> windowSize(uintptr_t window) const;
    void resizeWindow(uintptr_t window, int width, int height) const;
    // What the window shows, as readX11Pixels reads it.
    std::vector<uint32_t> pixels(uintptr_t window, int width, int height) const;
    // The server's resource text (Xft.dpi and others); empty removes it.
    void setResources(const std::string& text) const;

    // Puts an X error handler of the test's own in place of the process's.
    static void installTestErrorHandler();
    // Puts the process's handler back; true when the test's was still the
    // one in place.
    static bool restoreErrorHandler();

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};
