// A plug-in editor's window, for every plug-in format: a visible child of the
// host's window that shows a PixelImage and passes the left button (with the
// capture held while it is down), mouse movement, the wheel, the modifier
// keys and changes of its size or of the screen's scale to a sink. It
// includes no format's header and knows no plug-in.
//
// X11: the window lives on a Display connection of its own. Its events are
// read only in handlePendingEvents, which never blocks; a host with a run
// loop watches connectionFd and calls it when the descriptor is readable.
// Win32: the host's message loop delivers the window's messages, so
// handlePendingEvents does nothing and connectionFd is -1.
//
// All calls on the thread that created the window (the host's user-interface
// thread); nothing here takes a lock.
#pragma once

#include <cstdint>
#include <memory>

class PixelImage;

// Receives the window's input in image coordinates (origin top left, y
// downwards); moves and the release may lie outside the window while the
// button is down. A capture lost mid-drag arrives as a release at (0, 0).
class EditorWindowEvents {
public:
    virtual void mouseDown(int x, int y) = 0;
    virtual void mouseUp(int x, int y) = 0;
    virtual void mouseMove(int x, int y) = 0;
    // Notches at (x, y), positive when turned away from the user.
    virtual void mouseWheel(int x, int y, int notches) = 0;
    // Shift and Ctrl as MusicPluginGui's flags, before the mouse event that
    // reports a change of them.
    virtual void modifiersChanged(uint32_t modifiers) = 0;
    // The pointer left the window (not while the button is down).
    virtual void mouseLeave() = 0;
    // Someone else (the host) gave the window another size.
    virtual void windowResized(int width, int height) = 0;
    // The window system's scale for the window may have changed (Windows:
    // the parent's DPI).
    virtual void scaleChanged() = 0;

protected:
    ~EditorWindowEvents() = default;
};

class EditorWindow {
public:
    // The Win32 window class of VST 2 editors; on X11 the name is unused.
    static constexpr const char* defaultClassName = "MusicPluginGuiVstAdaptorWindowClass";

    // A child window of width x height at the parent's top-left corner;
    // parent is an X11 Window id or an HWND. Null when no window system can
    // be reached (Linux without a display) or the parent does not exist.
    // Shows black until the first show.
    static std::unique_ptr<EditorWindow> create(uintptr_t parent, int width, int height, EditorWindowEvents& events,
                                                const char* windowClassName = defaultClassName);
    // The window system's scale for windows in parent, 1 for 96 dots per
    // inch: X11 the server's Xft.dpi resource, Windows the parent's DPI
    // (older Windows, and hosts unaware of DPI, report 96). 1 when there is
    // none to read.
    static double systemScale(uintptr_t parent);
    // Destroys the window if the host has not already.
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // Puts the image on the screen (X11 at once, Win32 at the next paint)
    // at the window's top left, black around it where the window is larger,
    // and repaints from it whenever the window system asks, until the next
    // show. The image must stay alive, unchanged in size, until then.
    void show(const PixelImage& image);
    // Gives the window another size (not reported back as windowResized).
    void resize(int width, int height);
    // Handles every event already queued without waiting for more: repaints
    // and mouse input, which reaches the sink from inside this call.
    void handlePendingEvents();
    // The X connection's file descriptor, for a host's run loop; -1 on Win32.
    int connectionFd() const;
    // The X11 Window id or HWND; 0 once the host destroyed the window.
    uintptr_t nativeHandle() const;
    // False once the host destroyed the window (with its parent).
    bool isAlive() const { return nativeHandle() != 0; }

    struct System;

private:
    explicit EditorWindow(std::unique_ptr<System> system);
    std::unique_ptr<System> system;
};
