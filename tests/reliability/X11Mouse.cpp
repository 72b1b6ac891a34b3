/*
 * Fills in one synthetic motion or button event and sends it with the event mask that fits its
 * kind, then waits for the server.
 */
#include "tests/reliability/X11Mouse.h"

#include <X11/Xlib.h>

void sendX11Mouse(Display* display, unsigned long window, X11Mouse kind, int x, int y)
{
    XEvent event{};
    long mask = 0;
    if (kind == X11Mouse::move) {
        event.xmotion.type = MotionNotify;
        event.xmotion.window = window;
        event.xmotion.root = DefaultRootWindow(display);
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = Button1Mask;
        event.xmotion.same_screen = True;
        mask = PointerMotionMask;
    } else {
        event.xbutton.type = kind == X11Mouse::press ? ButtonPress : ButtonRelease;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        // X reports the buttons as they were just before the event: none held for a press, button
        // 1 held for a release.
        event.xbutton.state = kind == X11Mouse::press ? 0 : Button1Mask;
        event.xbutton.same_screen = True;
        mask = kind == X11Mouse::press ? ButtonPressMask : ButtonReleaseMask;
    }
    XSendEvent(display, window, False, mask, &event);
    // XSendEvent merely queues the request; this flushes it and waits until the server has
    // processed it.
    XSync(display, False);
}
