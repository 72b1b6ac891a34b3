#include "tests/reliability/HostWindow.h"

#include <cstdint>
#include <stdexcept>

#include "tests/reliability/Threads.h"

// Polls up to 100 times, 10 ms apart, and returns the last count even if it still differs from
// expected. A -1 from a failed query counts as a mismatch and is retried.
int HostWindow::settledChildCount(int expected) const
{
    int count = childCount();
    for (int attempt = 0; attempt < 100 && count != expected; ++attempt) {
        sleepMilliseconds(10);
        count = childCount();
    }
    return count;
}

#if defined(_WIN32)
#include <windows.h>

// Has no destructor of its own; the HostWindow destructor gives the handle back.
struct HostWindow::System {
    HWND window = nullptr;
};

namespace {

const char* const hostClassName = "BorvaneValidateHostWindow";

LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

HostWindow::HostWindow(bool shown) : system(std::make_unique<System>())
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = hostWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = hostClassName;
    RegisterClassA(&windowClass); // already registered by an earlier window: fine
    const DWORD style = WS_OVERLAPPEDWINDOW | (shown ? WS_VISIBLE : 0);
    system->window = CreateWindowExA(0, hostClassName, "Host", style, 0, 0, 800, 600,
                                     nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!system->window)
        throw std::runtime_error("cannot create the host window");
}

HostWindow::~HostWindow()
{
    // Windows destroys the child windows along with their parent, and accepts this call only from
    // the thread that created the window.
    DestroyWindow(system->window);
}

void* HostWindow::parentHandle() const
{
    return system->window;
}

int HostWindow::childCount() const
{
    int count = 0;
    // Walks the direct children in Z order; windows nested inside them are not counted.
    for (HWND child = GetWindow(system->window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

HostWindow::Size HostWindow::childSize() const
{
    RECT area{};
    HWND child = GetWindow(system->window, GW_CHILD);
    if (!child || !GetClientRect(child, &area))
        return {};
    return {static_cast<int>(area.right - area.left), static_cast<int>(area.bottom - area.top)};
}

void HostWindow::pump()
{
    MSG message;
    // The null window filter takes messages for any window of the calling thread, so an editor
    // created on this thread is served too. PeekMessageA does not wait, so the loop ends when the
    // queue is empty.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool HostWindow::sendMouse(Mouse kind, int x, int y)
{
    HWND child = GetWindow(system->window, GW_CHILD);
    if (!child)
        return false;
    // Packs both coordinates as signed 16-bit halves so that negative positions survive: x = -1
    // becomes 0xFFFF in the low word, which the receiver reads back as -1.
    const LPARAM position = MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(x)), static_cast<WORD>(static_cast<int16_t>(y)));
    switch (kind) {
    case Mouse::press:
        SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, position);
        break;
    case Mouse::move:
        // The button flag makes this move a drag. The release below carries no flag, because the
        // button is already up by then.
        SendMessageA(child, WM_MOUSEMOVE, MK_LBUTTON, position);
        break;
    case Mouse::release:
        SendMessageA(child, WM_LBUTTONUP, 0, position);
        break;
    }
    return true;
}

bool displayAvailable()
{
    try {
        HostWindow window;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int countProcessHandles()
{
    DWORD count = 0;
    if (!GetProcessHandleCount(GetCurrentProcess(), &count))
        return -1;
    return static_cast<int>(count);
}

#else
#include "tests/reliability/X11Mouse.h"

#include <X11/Xlib.h>
#include <dirent.h>
#include <unistd.h>

struct HostWindow::System {
    Display* display = nullptr;
    Window window = 0;
};

// Makes a single attempt, while the constructor below retries for about two seconds.
bool displayAvailable()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

HostWindow::HostWindow(bool) : system(std::make_unique<System>())
{
    // Right after many editor openings the server may still be releasing
    // their connections and refuse new ones for a moment.
    for (int attempt = 0; attempt < 100 && !system->display; ++attempt) {
        system->display = XOpenDisplay(nullptr);
        if (!system->display)
            usleep(20000);
    }
    if (!system->display)
        throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    Display* display = system->display;
    system->window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 600, 0,
                                         BlackPixel(display, DefaultScreen(display)),
                                         BlackPixel(display, DefaultScreen(display)));
    XMapWindow(display, system->window);
    XSync(display, False);
}

HostWindow::~HostWindow()
{
    XDestroyWindow(system->display, system->window);
    XCloseDisplay(system->display);
}

void* HostWindow::parentHandle() const
{
    // An X window id is a number, carried in the pointer's bits; it must not be dereferenced.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(system->window));
}

namespace {

// The windows directly inside window, in the server's order; -1 when the
// server cannot say.
int childrenOf(Display* display, Window window, Window* first)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XSync(display, False);
    *first = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return -1;
    if (count)
        *first = children[0];
    if (children)
        XFree(children);
    return static_cast<int>(count);
}

} // namespace

int HostWindow::childCount() const
{
    Window first = 0;
    return childrenOf(system->display, system->window, &first);
}

HostWindow::Size HostWindow::childSize() const
{
    Window child = 0;
    childrenOf(system->display, system->window, &child);
    XWindowAttributes attributes{};
    if (!child || !XGetWindowAttributes(system->display, child, &attributes))
        return {};
    return {attributes.width, attributes.height};
}

void HostWindow::pump()
{
    // XPending also flushes buffered requests, and XNextEvent blocks on an empty queue, so it is
    // called only when something is pending. The events are dropped.
    while (XPending(system->display)) {
        XEvent event;
        XNextEvent(system->display, &event);
    }
}

bool HostWindow::sendMouse(Mouse kind, int x, int y)
{
    Window child = 0;
    childrenOf(system->display, system->window, &child);
    if (!child)
        return false;

    sendX11Mouse(system->display, child,
                 kind == Mouse::press  ? X11Mouse::press
                 : kind == Mouse::move ? X11Mouse::move
                                       : X11Mouse::release,
                 x, y);
    return true;
}

int countProcessHandles()
{
    DIR* directory = opendir("/proc/self/fd");
    if (!directory)
        return -1;
    // Counts directory entries, so ".", ".." and the descriptor opendir itself holds are included.
    // That offset is constant and cancels when two counts are compared.
    int count = 0;
    while (readdir(directory))
        ++count;
    closedir(directory);
    return count;
}
#endif
