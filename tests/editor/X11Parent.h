// A host's top-level window on the X display, for opening editors in. Plain
// types only: Xlib's names clash with the framework's.
#pragma once

#include "tests/reliability/X11Mouse.h"

#include <cstdint>
#include <memory>

class X11Parent {
public:
    // available() is false when there is no display.
    X11Parent();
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

    // Puts an X error handler of the test's own in place of the process's.
    static void installTestErrorHandler();
    // Puts the process's handler back; true when the test's was still the
    // one in place.
    static bool restoreErrorHandler();

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};
