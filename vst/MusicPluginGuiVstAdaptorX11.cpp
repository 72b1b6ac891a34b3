// The editor adaptor on Linux: a child window of the host's X11 window on a
// Display connection of its own, whose events are handled in the host's idle
// calls on its user-interface thread.
#include "vst/MusicPluginGuiVstAdaptor.h"

#include "vst/MusicPluginVstAdaptor.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

struct MusicPluginGuiVstAdaptor::Platform {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* ximage = nullptr;
    // True when the XImage shows the image's own pixels; otherwise every
    // frame is converted into the XImage's buffer for the window's visual.
    bool sharedPixels = false;
};

namespace {

// Xlib reports protocol errors through one process-wide handler whose
// default ends the process. Around the requests that may fail because the
// host destroyed its window, errors are counted instead.
std::atomic<int> trappedErrors{0};

int countError(Display*, XErrorEvent*)
{
    trappedErrors.fetch_add(1);
    return 0;
}

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display(display)
    {
        XSync(display, False);
        before = trappedErrors.load();
        previous = XSetErrorHandler(countError);
    }
    ~ErrorTrap()
    {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    bool failed()
    {
        XSync(display, False);
        return trappedErrors.load() != before;
    }

private:
    Display* display;
    XErrorHandler previous;
    int before;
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

} // namespace

MusicPluginGuiVstAdaptor::MusicPluginGuiVstAdaptor(std::unique_ptr<MusicPluginGui> gui,
                                                   MusicPluginVstAdaptor* effect)
    : AEffEditor(effect), gui(std::move(gui)), effectAdaptor(effect), platform(std::make_unique<Platform>())
{
    attach();
}

// Runs under the effect's lock (the effect adaptor deletes its editor so):
// closeWindow takes no lock.
MusicPluginGuiVstAdaptor::~MusicPluginGuiVstAdaptor()
{
    closeWindow();
}

uintptr_t MusicPluginGuiVstAdaptor::getWindowHandle() const
{
    return platform->window;
}

bool MusicPluginGuiVstAdaptor::open(void* parent)
{
    if (platform->display)
        close();
    AEffEditor::open(parent);
    ensureRect();
    const int width = rect.right;
    const int height = rect.bottom;
    image.allocate(width, height);
    // Shown until the first frame is drawn.
    image.fill(0x000000);

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Platform& p = *platform;
    p.display = display;
    {
        ErrorTrap trap(display);
        XSetWindowAttributes attributes{};
        attributes.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
        attributes.background_pixmap = None;
        p.window = XCreateWindow(display, static_cast<Window>(reinterpret_cast<uintptr_t>(parent)), 0, 0,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
        XMapWindow(display, p.window);
        if (trap.failed()) {
            // No such parent: nothing to show.
            p.window = 0;
        }
    }
    if (!p.window) {
        XCloseDisplay(display);
        p.display = nullptr;
        return false;
    }

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, p.window, &attributes);
    Visual* visual = attributes.visual;
    p.gc = XCreateGC(display, p.window, 0, nullptr);
    // A 32-bit visual carries alpha in the top byte, which our pixels leave
    // 0: those windows get converted pixels with the alpha set opaque.
    p.sharedPixels = attributes.depth == 24 && visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00
                     && visual->blue_mask == 0x0000FF;
    if (p.sharedPixels) {
        p.ximage = XCreateImage(display, visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                                reinterpret_cast<char*>(image.getPixels()), static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 32, image.getStride() * 4);
        if (p.ximage && p.ximage->bits_per_pixel != 32) {
            p.ximage->data = nullptr;
            XDestroyImage(p.ximage);
            p.ximage = nullptr;
            p.sharedPixels = false;
        }
    }
    if (!p.ximage) {
        p.sharedPixels = false;
        p.ximage = XCreateImage(display, visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0, nullptr,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (p.ximage)
            p.ximage->data = static_cast<char*>(std::calloc(static_cast<size_t>(p.ximage->bytes_per_line),
                                                            static_cast<size_t>(height)));
    }
    if (p.ximage) {
        // Our pixel words are in the machine's byte order; Xlib converts if
        // the server wants another.
        p.ximage->byte_order = nativeByteOrder();
    }
    XFlush(display);
    windowOpen.store(true);
    postUpdate();
    return true;
}

void MusicPluginGuiVstAdaptor::closeWindow()
{
    windowOpen.store(false);
    Platform& p = *platform;
    if (!p.display)
        return;
    if (p.ximage) {
        if (p.sharedPixels)
            p.ximage->data = nullptr;
        XDestroyImage(p.ximage);
        p.ximage = nullptr;
    }
    if (p.gc) {
        XFreeGC(p.display, p.gc);
        p.gc = nullptr;
    }
    if (p.window) {
        ErrorTrap trap(p.display);
        XDestroyWindow(p.display, p.window);
        p.window = 0;
    }
    XCloseDisplay(p.display);
    p.display = nullptr;
}

namespace {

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

// The image into the window, converted first where the window's pixels are
// not ours.
void showImage(MusicPluginGuiVstAdaptor::Platform& p, const PixelImage& image)
{
    if (!p.sharedPixels)
        convertPixels(image, p.ximage);
    XPutImage(p.display, p.window, p.gc, p.ximage, 0, 0, 0, 0, static_cast<unsigned>(image.getWidth()),
              static_cast<unsigned>(image.getHeight()));
}

} // namespace

void MusicPluginGuiVstAdaptor::idle()
{
    Platform& p = *platform;
    if (!p.display) {
        AEffEditor::idle();
        return;
    }
    if (XPending(p.display) == 0 && !isUpdatePending())
        return;

    ErrorTrap trap(p.display);
    while (p.display && XPending(p.display) > 0) {
        XEvent event;
        XNextEvent(p.display, &event);
        try {
            switch (event.type) {
            case Expose:
                if (event.xexpose.window == p.window && event.xexpose.count == 0 && p.ximage)
                    showImage(p, image);
                break;
            case ButtonPress:
                if (event.xbutton.button == Button1) {
                    XGrabPointer(p.display, p.window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                 GrabModeAsync, GrabModeAsync, None, None, event.xbutton.time);
                    onMouseDown(event.xbutton.x, event.xbutton.y);
                }
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1) {
                    XUngrabPointer(p.display, event.xbutton.time);
                    XFlush(p.display);
                    onMouseUp(event.xbutton.x, event.xbutton.y);
                }
                break;
            case MotionNotify:
                onMouseMove(event.xmotion.x, event.xmotion.y);
                break;
            case DestroyNotify:
                // The host destroyed its window, and ours with it.
                if (event.xdestroywindow.window == p.window) {
                    p.window = 0;
                    windowOpen.store(false);
                }
                break;
            default:
                break;
            }
        } catch (...) {
            // One failed event must not stop the others; the GUI's state
            // stays as the failed call left it.
        }
    }
    AEffEditor::idle();
    if (trap.failed() && p.window) {
        // Our window is gone without a notice reaching us yet.
        p.window = 0;
        windowOpen.store(false);
    }
}

void MusicPluginGuiVstAdaptor::update()
{
    drawFrame();
    Platform& p = *platform;
    if (!p.display || !p.window || !p.ximage)
        return;
    showImage(p, image);
    XFlush(p.display);
}
