// The window a host gives the editor as its parent: an X11 window on Linux
// (its id goes to effEditOpen), a top-level window on Windows (its HWND).
#pragma once

#include <memory>

class HostWindow {
public:
    // Throws std::runtime_error when there is no display. On Windows the
    // window is shown only when asked, so that the editor inside it paints as
    // on screen: without a window manager (Wine on a bare X server),
    // destroying a shown top-level window waits seconds for one. On X11 it
    // is always mapped.
    explicit HostWindow(bool shown = false);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // What effEditOpen receives.
    void* parentHandle() const;
    // Windows directly inside the parent, as the window system sees them.
    int childCount() const;
    // The count once it is the one expected, or after a second: on X11 the
    // editor's own connection may reach the server after ours.
    int settledChildCount(int expected) const;
    // The first child window's size (the editor's), as the window system
    // has it; 0 x 0 without one.
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size& other) const { return width == other.width && height == other.height; }
    };
    Size childSize() const;
    // Handles the host's own pending window events.
    void pump();

    // A left-button event at (x, y) in the first child window (the
    // editor's), as the window system would deliver it. False when there is
    // no child window.
    enum class Mouse { press, move, release };
    bool sendMouse(Mouse kind, int x, int y);

    struct System;

private:
    std::unique_ptr<System> system;
};

// On Windows the editor's window goes with its parent, which the host
// destroys after closing the editor; on Linux the editor destroys its own
// window, so one parent serves every opening.
#if defined(_WIN32)
constexpr bool parentPerOpening = true;
#else
constexpr bool parentPerOpening = false;
#endif

// Whether a HostWindow can be made: an X display to connect to, or on
// Windows a window driver (Wine without a display has none).
bool displayAvailable();

// Open file descriptors (Linux) or handles (Windows) of the process, to show
// what an editor leaves behind; -1 where it cannot be counted.
int countProcessHandles();
