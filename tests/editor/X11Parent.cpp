#include "tests/editor/X11Parent.h"

#include <X11/Xlib.h>

struct X11Parent::Parts {
    Display* display = nullptr;
    Window window = 0;
};

X11Parent::X11Parent() : parts(std::make_unique<Parts>())
{
    parts->display = XOpenDisplay(nullptr);
    if (!parts->display)
        return;
    parts->window = XCreateSimpleWindow(parts->display, DefaultRootWindow(parts->display), 0, 0, 600, 300, 0, 0, 0);
    XMapWindow(parts->display, parts->window);
    XSync(parts->display, False);
}

X11Parent::~X11Parent()
{
    if (!parts->display)
        return;
    XDestroyWindow(parts->display, parts->window);
    XCloseDisplay(parts->display);
}

bool X11Parent::available() const
{
    return parts->display != nullptr;
}

void* X11Parent::handle() const
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(parts->window));
}

int X11Parent::childCount() const
{
    if (!parts->display)
        return 0;
    XSync(parts->display, False);
    Window root = 0, up = 0;
    Window* list = nullptr;
    unsigned count = 0;
    XQueryTree(parts->display, parts->window, &root, &up, &list, &count);
    if (list)
        XFree(list);
    return static_cast<int>(count);
}

void X11Parent::sendMouse(uintptr_t target, Mouse kind, int x, int y) const
{
    if (!parts->display)
        return;
    const Window window = static_cast<Window>(target);
    XEvent event{};
    long mask = 0;
    if (kind == Mouse::move) {
        event.xmotion.type = MotionNotify;
        event.xmotion.window = window;
        event.xmotion.x = x;
        event.xmotion.y = y;
        event.xmotion.state = Button1Mask;
        event.xmotion.same_screen = True;
        mask = PointerMotionMask;
    } else {
        event.xbutton.type = kind == Mouse::press ? ButtonPress : ButtonRelease;
        event.xbutton.window = window;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.state = kind == Mouse::press ? 0 : Button1Mask;
        event.xbutton.same_screen = True;
        mask = kind == Mouse::press ? ButtonPressMask : ButtonReleaseMask;
    }
    XSendEvent(parts->display, window, False, mask, &event);
    XSync(parts->display, False);
}
