/*
 * Builds pointer events by hand and sends them to one window through XSendEvent, without moving
 * the real pointer. sendX11Mouse reduces left-button actions to calls of sendX11Input, which fills
 * in the event, picks the matching mask and waits for the server.
 */
#include "tests/reliability/X11Mouse.h"

#include <X11/Xlib.h>

void sendX11Mouse(Display* display, unsigned long window, X11Mouse kind, int x, int y)
{
    // X reports the buttons as they were just before the event, so a press carries no button mask
    // and its release carries Button1Mask.
    if (kind == X11Mouse::move)
        sendX11Input(display, window, X11Input::move, 0, x, y, Button1Mask);
    else if (kind == X11Mouse::press)
        sendX11Input(display, window, X11Input::press, Button1, x, y, 0);
    else
        sendX11Input(display, window, X11Input::release, Button1, x, y, Button1Mask);
}

void sendX11Input(Display* display, unsigned long window, X11Input kind, unsigned button, int x, int y,
                  unsigned state)
{
    // Fields not set below stay zero; a leave ignores button, x and y.
    XEvent event{};
    long mask = 0;
    switch (kind) {
    case X11Input::move:
        event.xmotion.type = MotionNotify;
        event.xmotion.root = DefaultRootWindow(display);
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = state;
        event.xmotion.same_screen = True;
        mask = PointerMotionMask;
        break;
    case X11Input::leave:
        event.xcrossing.type = LeaveNotify;
        event.xcrossing.root = DefaultRootWindow(display);
        event.xcrossing.mode = NotifyNormal;
        event.xcrossing.state = state;
        mask = LeaveWindowMask;
        break;
    case X11Input::press:
    case X11Input::release:
        event.xbutton.type = kind == X11Input::press ? ButtonPress : ButtonRelease;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = button;
        event.xbutton.state = state;
        event.xbutton.same_screen = True;
        mask = kind == X11Input::press ? ButtonPressMask : ButtonReleaseMask;
        break;
    }
    // These event structs share the place of the window field, so one assignment serves every
    // kind.
    event.xany.window = window;
    XSendEvent(display, window, False, mask, &event);
    // False keeps events that are already queued.
    XSync(display, False);
}
