/*
 * Owns one Xlib connection and a mapped 600 by 300 window that plays the host's part. Without a
 * connection the window id stays 0, childCount gives 0 and sendMouse does nothing. The two static
 * functions share handlerBeforeTest, so installTestErrorHandler has to run before
 * restoreErrorHandler.
 */
#include "tests/editor/X11Parent.h"

#include "tests/reliability/X11Mouse.h"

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
    // Waits until the server has handled the create and map requests, so that other connections
    // can use the window id once the constructor returns.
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
    // Xlib allocates the list and leaves it null when there are no children.
    if (list)
        XFree(list);
    return static_cast<int>(count);
}

void X11Parent::sendMouse(uintptr_t window, X11Mouse kind, int x, int y) const
{
    if (parts->display)
        sendX11Mouse(parts->display, static_cast<unsigned long>(window), kind, x, y);
}

namespace {

XErrorHandler handlerBeforeTest = nullptr;

// Returning lets the process go on after an X error, where Xlib's default handler would end it.
int testErrorHandler(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

void X11Parent::installTestErrorHandler()
{
    handlerBeforeTest = XSetErrorHandler(testErrorHandler);
}

bool X11Parent::restoreErrorHandler()
{
    return XSetErrorHandler(handlerBeforeTest) == testErrorHandler;
}
