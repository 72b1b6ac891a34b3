/*
 * Opens its own connection to the X server, maps a plain window there, and drives or inspects
 * windows by id over that connection. When the connection fails the display stays null, and the
 * instance methods then do nothing or give an empty result. The error handler functions stand
 * apart from any instance, because Xlib keeps one handler for the whole process.
 */
#include "tests/editor/X11Parent.h"

#include "tests/editor/X11Pixels.h"
#include "tests/reliability/X11Mouse.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

struct X11Parent::Parts {
    Display* display = nullptr;
    Window window = 0;
};

X11Parent::X11Parent(int width, int height) : parts(std::make_unique<Parts>())
{
    parts->display = XOpenDisplay(nullptr);
    if (!parts->display)
        return;
    parts->window = XCreateSimpleWindow(parts->display, DefaultRootWindow(parts->display), 0, 0,
                                        static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
    XMapWindow(parts->display, parts->window);
    // Waits until the server has created and mapped the window, so another connection can use its
    // id as soon as the constructor returns.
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
    // The id travels as a pointer value and must not be dereferenced; without a display it is
    // null.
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
    // Counts direct children only. Xlib allocates the list, so it has to be freed even though only
    // the count is used.
    XQueryTree(parts->display, parts->window, &root, &up, &list, &count);
    if (list)
        XFree(list);
    return static_cast<int>(count);
}

void X11Parent::sendMouse(uintptr_t window, X11Mouse kind, int x, int y) const
{
    if (parts->display)
        sendX11Mouse(parts->display, static_cast<unsigned long>(window), kind, x, y);
}

void X11Parent::sendInput(uintptr_t window, Input kind, unsigned button, int x, int y, unsigned state) const
{
    if (parts->display)
        sendX11Input(parts->display, static_cast<unsigned long>(window), kind, button, x, y, state);
}

std::pair<int, int> X11Parent::windowSize(uintptr_t window) const
{
    if (!parts->display)
        return {0, 0};
    XSync(parts->display, False);
    // Zeroed so that a failed query gives 0 by 0, provided the error handler returns.
    XWindowAttributes attributes{};
    XGetWindowAttributes(parts->display, static_cast<Window>(window), &attributes);
    return {attributes.width, attributes.height};
}

void X11Parent::resizeWindow(uintptr_t window, int width, int height) const
{
    if (!parts->display)
        return;
    XResizeWindow(parts->display, static_cast<Window>(window), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(parts->display, False);
}

std::vector<uint32_t> X11Parent::pixels(uintptr_t window, int width, int height) const
{
    if (!parts->display)
        return {};
    return readX11Pixels(parts->display, static_cast<unsigned long>(window), width, height);
}

void X11Parent::setResources(const std::string& text) const
{
    if (!parts->display)
        return;
    // The property sits on the root window, shared by all clients of the display, and the
    // destructor does not remove it.
    const Window root = DefaultRootWindow(parts->display);
    if (text.empty())
        XDeleteProperty(parts->display, root, XA_RESOURCE_MANAGER);
    else
        XChangeProperty(parts->display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()));
    XSync(parts->display, False);
}

namespace {

// There is a single slot, so install and restore must be called in pairs, not nested.
XErrorHandler handlerBeforeTest = nullptr;

int testErrorHandler(Display*, XErrorEvent*)
{
    // Returning lets the process go on after an X error, where Xlib's default handler would exit.
    return 0;
}

} // namespace

void X11Parent::installTestErrorHandler()
{
    handlerBeforeTest = XSetErrorHandler(testErrorHandler);
}

bool X11Parent::restoreErrorHandler()
{
    // XSetErrorHandler returns the handler it replaces, so one call both restores the old one and
    // shows whether the test's was still in place.
    return XSetErrorHandler(handlerBeforeTest) == testErrorHandler;
}
