// The editor window on X11: a child of the host's window on a Display
// connection of the editor's own.
#include "platform/EditorWindow.h"

#include "framework/NumberText.h"
#include "gui/MusicPluginGui.h"
#include "gui/PixelImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

// Xlib reports protocol errors through one process-wide handler, whose
// default ends the process, and the host may have installed its own. While
// an ErrorTrap is alive, errors on the trapping window's Display are counted
// for it; errors of every other connection (the host's) go on to the handler
// installed before ours. Every Xlib call on the editor's Display is made
// inside a trap, so that none of its errors, which arrive with whichever call
// next reads the connection, reaches the host's handler. No trap is alive
// while the editor calls out of the window (the mouse sink).
struct Trap {
    Display* display;
    unsigned long errors;
    Trap* next;
};

struct TrapRegistry {
    std::mutex mutex;
    int installs = 0;
    XErrorHandler previous = nullptr;
    Trap* traps = nullptr;
};

TrapRegistry& registry()
{
    static TrapRegistry instance;
    return instance;
}

thread_local bool insideHandler = false;

int trapError(Display* display, XErrorEvent* error)
{
    // A handler installed over ours may forward back to us: answer once.
    if (insideHandler)
        return 0;
    TrapRegistry& r = registry();
    XErrorHandler forward = nullptr;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        for (Trap* trap = r.traps; trap; trap = trap->next)
            if (trap->display == display) {
                ++trap->errors;
                return 0;
            }
        forward = r.previous;
    }
    if (!forward)
        return 0;
    insideHandler = true;
    const int result = forward(display, error);
    insideHandler = false;
    return result;
}

class ErrorTrap {
public:
    ErrorTrap(Display* display, unsigned long& errors) : trap{display, 0, nullptr}, errors(errors)
    {
        TrapRegistry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (r.installs++ == 0)
            r.previous = XSetErrorHandler(trapError);
        trap.next = r.traps;
        r.traps = &trap;
    }
    ~ErrorTrap()
    {
        TrapRegistry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (Trap** link = &r.traps; *link; link = &(*link)->next)
            if (*link == &trap) {
                *link = trap.next;
                break;
            }
        errors += trap.errors;
        if (--r.installs == 0) {
            // Someone installed a handler over ours meanwhile: theirs stays.
            const XErrorHandler current = XSetErrorHandler(r.previous);
            if (current != trapError)
                XSetErrorHandler(current);
        }
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    Trap trap;
    unsigned long& errors;
};

int nativeByteOrder()
{
    const uint32_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1 ? LSBFirst : MSBFirst;
}

int shiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// An 8-bit channel value placed into a visual's channel mask.
unsigned long toChannel(uint32_t value, unsigned long mask)
{
    if (!mask)
        return 0;
    const int shift = shiftOf(mask);
    const unsigned long maximum = mask >> shift;
    return ((value * maximum + 127) / 255) << shift;
}

void convertPixels(const PixelImage& image, XImage* target)
{
    // Bits outside the colour masks (alpha of a 32-bit visual) are set.
    unsigned long opaque = 0;
    if (target->depth >= 32)
        opaque = 0xFFFFFFFFul & ~(target->red_mask | target->green_mask | target->blue_mask);
    for (int y = 0; y < image.getHeight() && y < target->height; ++y)
        for (int x = 0; x < image.getWidth() && x < target->width; ++x) {
            const uint32_t p = image.getPixel(x, y);
            XPutPixel(target, x, y,
                      opaque | toChannel((p >> 16) & 0xFF, target->red_mask)
                          | toChannel((p >> 8) & 0xFF, target->green_mask) | toChannel(p & 0xFF, target->blue_mask));
        }
}

// Xft.dpi from the resource text the server keeps ("Xft.dpi:\t192").
double dotsPerInchOf(const char* resources)
{
    if (!resources)
        return 0.0;
    const std::string_view text(resources);
    const std::string_view key = "Xft.dpi:";
    for (size_t line = 0; line < text.size();) {
        const size_t end = std::min(text.find('\n', line), text.size());
        const std::string_view entry = text.substr(line, end - line);
        if (entry.substr(0, key.size()) == key) {
            const std::optional<double> dpi = parseReal(entry.substr(key.size()));
            return dpi ? *dpi : 0.0;
        }
        line = end + 1;
    }
    return 0.0;
}

uint32_t modifiersOf(unsigned int state)
{
    return ((state & ShiftMask) ? MusicPluginGui::shiftKey : 0u)
           | ((state & ControlMask) ? MusicPluginGui::controlKey : 0u);
}

void destroyImage(XImage*& ximage, bool sharedPixels)
{
    if (!ximage)
        return;
    if (sharedPixels)
        ximage->data = nullptr; // the PixelImage's, not ours to free
    XDestroyImage(ximage);
    ximage = nullptr;
}

} // namespace

struct EditorWindow::System {
    EditorWindowEvents* events = nullptr;
    Display* display = nullptr;
    Window window = 0;
    int width = 0;
    int height = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    // Windows of the image's own pixel format show its pixels directly, in an
    // XImage around them made at the first show of that image; others get a
    // buffer of the window's format, converted into at each show.
    bool samePixelFormat = false;
    XImage* ximage = nullptr;
    const uint32_t* shownPixels = nullptr;
    int shownWidth = 0;
    int shownHeight = 0;
    uint32_t modifiers = 0;
    // Errors on our connection, and those already taken as the window's loss.
    unsigned long errors = 0;
    unsigned long errorsSeen = 0;

    // The image at the top left; black where the window reaches beyond it.
    void put()
    {
        if (!window || !ximage)
            return;
        const int w = std::min(width, ximage->width);
        const int h = std::min(height, ximage->height);
        XPutImage(display, window, gc, ximage, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XSetForeground(display, gc, BlackPixel(display, DefaultScreen(display)));
        if (w < width)
            XFillRectangle(display, window, gc, w, 0, static_cast<unsigned>(width - w), static_cast<unsigned>(height));
        if (h < height)
            XFillRectangle(display, window, gc, 0, h, static_cast<unsigned>(w), static_cast<unsigned>(height - h));
    }
    // A buffer of the window's pixel format for images of another.
    void makeConvertedImage(int w, int h)
    {
        destroyImage(ximage, false);
        ximage = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
        if (ximage) {
            ximage->data = static_cast<char*>(
                std::calloc(static_cast<size_t>(ximage->bytes_per_line), static_cast<size_t>(h)));
            // Our pixel words are in the machine's byte order; Xlib converts
            // if the server wants another.
            ximage->byte_order = nativeByteOrder();
        }
    }
    void reportModifiers(unsigned int state)
    {
        const uint32_t now = modifiersOf(state);
        if (now != modifiers) {
            modifiers = now;
            events->modifiersChanged(now);
        }
    }
    // Errors we did not expect mean the window went without a notice
    // reaching us yet.
    void checkErrors()
    {
        if (errors != errorsSeen) {
            errorsSeen = errors;
            window = 0;
        }
    }
};

EditorWindow::EditorWindow(std::unique_ptr<System> system) : system(std::move(system)) {}

double EditorWindow::systemScale(uintptr_t)
{
    // A connection of its own, as the resources are those of when it opened.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1.0;
    const double dpi = dotsPerInchOf(XResourceManagerString(display));
    XCloseDisplay(display);
    return dpi >= 24.0 && dpi <= 2400.0 ? dpi / 96.0 : 1.0;
}

std::unique_ptr<EditorWindow> EditorWindow::create(uintptr_t parent, int width, int height,
                                                   EditorWindowEvents& events, const char*)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    auto system = std::make_unique<System>();
    System& s = *system;
    s.events = &events;
    s.display = display;
    s.width = width;
    s.height = height;
    {
        ErrorTrap trap(display, s.errors);
        XSetWindowAttributes attributes{};
        attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask | StructureNotifyMask;
        attributes.background_pixmap = None;
        s.window = XCreateWindow(display, static_cast<Window>(parent), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWEventMask | CWBackPixmap, &attributes);
        XMapWindow(display, s.window);
        XSync(display, False);
    }
    if (s.errors) {
        // No such parent: nothing to show.
        ErrorTrap trap(display, s.errors);
        XCloseDisplay(display);
        return nullptr;
    }
    ErrorTrap trap(display, s.errors);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, s.window, &attributes);
    s.visual = attributes.visual;
    s.depth = attributes.depth;
    s.gc = XCreateGC(display, s.window, 0, nullptr);
    // A 32-bit visual carries alpha in the top byte, which our pixels leave
    // 0: those windows get converted pixels with the alpha set opaque.
    s.samePixelFormat = attributes.depth == 24 && s.visual->red_mask == 0xFF0000 && s.visual->green_mask == 0x00FF00
                        && s.visual->blue_mask == 0x0000FF;
    if (!s.samePixelFormat)
        s.makeConvertedImage(width, height);
    XFlush(display);
    return std::unique_ptr<EditorWindow>(new EditorWindow(std::move(system)));
}

EditorWindow::~EditorWindow()
{
    System& s = *system;
    ErrorTrap trap(s.display, s.errors);
    destroyImage(s.ximage, s.samePixelFormat);
    XFreeGC(s.display, s.gc);
    // Fails harmlessly when the host destroyed it with its own window.
    if (s.window)
        XDestroyWindow(s.display, s.window);
    XCloseDisplay(s.display);
}

void EditorWindow::show(const PixelImage& image)
{
    System& s = *system;
    if (image.getWidth() <= 0 || image.getHeight() <= 0)
        return;
    ErrorTrap trap(s.display, s.errors);
    const bool sameImage = s.shownPixels == image.getPixels() && s.shownWidth == image.getWidth()
                           && s.shownHeight == image.getHeight();
    if (s.samePixelFormat) {
        if (!sameImage) {
            destroyImage(s.ximage, true);
            s.ximage = XCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, 0,
                                    reinterpret_cast<char*>(const_cast<uint32_t*>(image.getPixels())),
                                    static_cast<unsigned>(image.getWidth()), static_cast<unsigned>(image.getHeight()),
                                    32, image.getStride() * 4);
            if (s.ximage && s.ximage->bits_per_pixel != 32)
                destroyImage(s.ximage, true);
            if (s.ximage)
                s.ximage->byte_order = nativeByteOrder();
        }
    } else {
        if (!s.ximage || s.ximage->width != image.getWidth() || s.ximage->height != image.getHeight())
            s.makeConvertedImage(image.getWidth(), image.getHeight());
        if (s.ximage)
            convertPixels(image, s.ximage);
    }
    s.shownPixels = image.getPixels();
    s.shownWidth = image.getWidth();
    s.shownHeight = image.getHeight();
    s.put();
    XFlush(s.display);
    s.checkErrors();
}

void EditorWindow::resize(int width, int height)
{
    System& s = *system;
    if (width <= 0 || height <= 0 || (width == s.width && height == s.height))
        return;
    s.width = width;
    s.height = height;
    ErrorTrap trap(s.display, s.errors);
    if (s.window)
        XResizeWindow(s.display, s.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(s.display);
    s.checkErrors();
}

void EditorWindow::handlePendingEvents()
{
    System& s = *system;
    for (;;) {
        XEvent event;
        {
            ErrorTrap trap(s.display, s.errors);
            if (XPending(s.display) == 0)
                break;
            XNextEvent(s.display, &event);
            switch (event.type) {
            case Expose:
                if (event.xexpose.window == s.window && event.xexpose.count == 0)
                    s.put();
                break;
            case ButtonPress:
                if (event.xbutton.button == Button1) {
                    XGrabPointer(s.display, s.window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                 GrabModeAsync, GrabModeAsync, None, None, event.xbutton.time);
                }
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1) {
                    XUngrabPointer(s.display, event.xbutton.time);
                    XFlush(s.display);
                }
                break;
            case DestroyNotify:
                if (event.xdestroywindow.window == s.window)
                    s.window = 0;
                break;
            default:
                break;
            }
        }
        // A size the host gave the window, as opposed to one we asked for.
        bool resized = false;
        if (event.type == ConfigureNotify && event.xconfigure.window == s.window
            && (event.xconfigure.width != s.width || event.xconfigure.height != s.height)) {
            s.width = event.xconfigure.width;
            s.height = event.xconfigure.height;
            resized = true;
        }
        // Outside the trap: the sink may call the host, which may make X
        // requests of its own, on its own connection.
        try {
            switch (event.type) {
            case ButtonPress:
                s.reportModifiers(event.xbutton.state);
                if (event.xbutton.button == Button1)
                    s.events->mouseDown(event.xbutton.x, event.xbutton.y);
                // Buttons 4 and 5 are the wheel turned away from the user
                // and towards them.
                else if (event.xbutton.button == Button4 || event.xbutton.button == Button5)
                    s.events->mouseWheel(event.xbutton.x, event.xbutton.y, event.xbutton.button == Button4 ? 1 : -1);
                break;
            case ButtonRelease:
                s.reportModifiers(event.xbutton.state);
                if (event.xbutton.button == Button1)
                    s.events->mouseUp(event.xbutton.x, event.xbutton.y);
                break;
            case MotionNotify:
                s.reportModifiers(event.xmotion.state);
                s.events->mouseMove(event.xmotion.x, event.xmotion.y);
                break;
            case LeaveNotify:
                if (event.xcrossing.mode == NotifyNormal && !(event.xcrossing.state & Button1Mask))
                    s.events->mouseLeave();
                break;
            case ConfigureNotify:
                if (resized)
                    s.events->windowResized(s.width, s.height);
                break;
            default:
                break;
            }
        } catch (...) {
            // One failed event must not stop the others.
        }
    }
    s.checkErrors();
}

int EditorWindow::connectionFd() const
{
    return ConnectionNumber(system->display);
}

uintptr_t EditorWindow::nativeHandle() const
{
    return system->window;
}
