// The editor window on Windows: a child of the host's window whose window
// procedure paints the image with one DIB transfer and passes the left
// button (with mouse capture), mouse movement, the wheel, the modifier keys,
// the pointer's leaving and changes of size and DPI to the sink.
#include "platform/EditorWindow.h"

#include "gui/MusicPluginGui.h"
#include "gui/PixelImage.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace {

// The library's module handle, recorded when Windows loads the library.
HINSTANCE moduleHandle = nullptr;

HINSTANCE currentModule()
{
    if (!moduleHandle) {
        // Linked into a program rather than a DLL: no load notification came.
        HMODULE module = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&moduleHandle), &module);
        return module;
    }
    return moduleHandle;
}

int signedLow(LPARAM lParam)
{
    return static_cast<short>(LOWORD(lParam));
}

int signedHigh(LPARAM lParam)
{
    return static_cast<short>(HIWORD(lParam));
}

// Not in every SDK's headers, nor in every Windows' user32.
constexpr UINT dpiChangedAfterParent = 0x02E3; // WM_DPICHANGED_AFTERPARENT, Windows 10 1703

// GetDpiForWindow (Windows 10 1607 on), looked up when asked so that the
// library still loads on older Windows, where it gives 96.
UINT dotsPerInchOf(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    if (!user32 || !window)
        return 96;
    const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0;
    return dpi ? dpi : 96;
}

uint32_t modifiersOf(WPARAM keys)
{
    return ((keys & MK_SHIFT) ? MusicPluginGui::shiftKey : 0u) | ((keys & MK_CONTROL) ? MusicPluginGui::controlKey : 0u);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        moduleHandle = instance;
    return TRUE;
}

struct EditorWindow::System {
    EditorWindowEvents* events = nullptr;
    HWND window = nullptr;
    std::string className;
    const PixelImage* shown = nullptr;
    bool buttonDown = false;
    int width = 0;
    int height = 0;
    // Our own SetWindowPos is not a host's resize.
    bool resizing = false;
    bool trackingLeave = false;
    uint32_t modifiers = 0;
    // Wheel rotation short of a whole notch (high-resolution wheels).
    int wheelRemainder = 0;

    void reportModifiers(WPARAM keys)
    {
        const uint32_t now = modifiersOf(keys);
        if (now != modifiers) {
            modifiers = now;
            events->modifiersChanged(now);
        }
    }

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HWND hwnd);
};

LRESULT CALLBACK EditorWindow::System::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<System*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // Windows calls this for the host: nothing may propagate out of it.
    try {
        return self->handle(hwnd, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

// The mouse cases return straight after the sink: it may have destroyed
// this window (a host closing the editor from inside an edit).
LRESULT EditorWindow::System::handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE: {
        const int newWidth = LOWORD(lParam);
        const int newHeight = HIWORD(lParam);
        if (!resizing && newWidth > 0 && newHeight > 0 && (newWidth != width || newHeight != height)) {
            width = newWidth;
            height = newHeight;
            events->windowResized(width, height);
        }
        return 0;
    }
    case dpiChangedAfterParent:
        events->scaleChanged();
        return 0;
    case WM_DESTROY:
        // Destroyed by the host with its own window: no message may reach
        // this object any more.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (window == hwnd)
            window = nullptr;
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        buttonDown = true;
        reportModifiers(wParam);
        events->mouseDown(signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_LBUTTONUP:
        // Cleared first, so that the capture change below is not taken for a
        // lost drag.
        buttonDown = false;
        ReleaseCapture();
        reportModifiers(wParam);
        events->mouseUp(signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // The capture taken away mid-drag (another window took it): the
        // release will never come, so the drag ends here.
        if (buttonDown) {
            buttonDown = false;
            events->mouseUp(0, 0);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (!trackingLeave) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
            trackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        reportModifiers(wParam);
        events->mouseMove(signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_MOUSELEAVE:
        trackingLeave = false;
        if (!buttonDown)
            events->mouseLeave();
        return 0;
    case WM_MOUSEWHEEL: {
        // Screen coordinates, and WHEEL_DELTA per notch, positive away from
        // the user.
        POINT point{signedLow(lParam), signedHigh(lParam)};
        ScreenToClient(hwnd, &point);
        wheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
        const int notches = wheelRemainder / WHEEL_DELTA;
        wheelRemainder -= notches * WHEEL_DELTA;
        reportModifiers(GET_KEYSTATE_WPARAM(wParam));
        if (notches)
            events->mouseWheel(point.x, point.y, notches);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

void EditorWindow::System::paint(HWND hwnd)
{
    PAINTSTRUCT paintInfo;
    HDC dc = BeginPaint(hwnd, &paintInfo);
    if (!dc)
        return;
    RECT client{};
    GetClientRect(hwnd, &client);
    if (shown && shown->getPixels()) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = shown->getStride();
        info.bmiHeader.biHeight = -shown->getHeight(); // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(shown->getWidth()), static_cast<DWORD>(shown->getHeight()), 0,
                          0, 0, static_cast<UINT>(shown->getHeight()), shown->getPixels(), &info, DIB_RGB_COLORS);
        // Black where the window reaches beyond the image.
        if (client.right > shown->getWidth())
            PatBlt(dc, shown->getWidth(), 0, client.right - shown->getWidth(), client.bottom, BLACKNESS);
        if (client.bottom > shown->getHeight())
            PatBlt(dc, 0, shown->getHeight(), shown->getWidth(), client.bottom - shown->getHeight(), BLACKNESS);
    } else {
        PatBlt(dc, 0, 0, paintInfo.rcPaint.right, paintInfo.rcPaint.bottom, BLACKNESS);
    }
    EndPaint(hwnd, &paintInfo);
}

EditorWindow::EditorWindow(std::unique_ptr<System> system) : system(std::move(system)) {}

double EditorWindow::systemScale(uintptr_t parent)
{
    // Before there is a parent (VST 2 hosts ask for the size first), the
    // desktop's.
    HWND window = parent ? reinterpret_cast<HWND>(parent) : GetDesktopWindow();
    return dotsPerInchOf(window) / 96.0;
}

std::unique_ptr<EditorWindow> EditorWindow::create(uintptr_t parent, int width, int height,
                                                   EditorWindowEvents& events, const char* windowClassName)
{
    const HINSTANCE module = currentModule();
    auto system = std::make_unique<System>();
    system->events = &events;
    system->width = width;
    system->height = height;
    system->className = windowClassName;

    WNDCLASSA windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = System::windowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = windowClassName;
    // Fails harmlessly when another editor of this library registered it.
    RegisterClassA(&windowClass);

    HWND window = CreateWindowExA(0, windowClassName, "Window", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                  reinterpret_cast<HWND>(parent), nullptr, module, nullptr);
    if (!window) {
        UnregisterClassA(windowClassName, module);
        return nullptr;
    }
    system->window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(system.get()));
    return std::unique_ptr<EditorWindow>(new EditorWindow(std::move(system)));
}

EditorWindow::~EditorWindow()
{
    System& s = *system;
    if (HWND window = s.window) {
        s.window = nullptr;
        // Hosts that keep their own window after closing the editor would
        // otherwise leave ours in it, showing a stale picture and sending
        // messages to an object that is gone.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (IsWindow(window))
            DestroyWindow(window);
    }
    // Fails harmlessly while another editor's window of the class exists.
    UnregisterClassA(s.className.c_str(), currentModule());
}

void EditorWindow::show(const PixelImage& image)
{
    System& s = *system;
    s.shown = &image;
    if (s.window)
        RedrawWindow(s.window, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
}

void EditorWindow::resize(int width, int height)
{
    System& s = *system;
    if (width <= 0 || height <= 0 || (width == s.width && height == s.height))
        return;
    s.width = width;
    s.height = height;
    if (!s.window)
        return;
    s.resizing = true;
    SetWindowPos(s.window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    s.resizing = false;
}

void EditorWindow::handlePendingEvents() {}

int EditorWindow::connectionFd() const
{
    return -1;
}

uintptr_t EditorWindow::nativeHandle() const
{
    return reinterpret_cast<uintptr_t>(system->window);
}
