// The editor window on Windows: a child of the host's window whose window
// procedure paints the image with one DIB transfer and passes the left
// button (with mouse capture) and mouse movement to the sink.
#include "platform/EditorWindow.h"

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

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        moduleHandle = instance;
    return TRUE;
}

struct EditorWindow::System {
    EditorMouse* mouse = nullptr;
    HWND window = nullptr;
    std::string className;
    const PixelImage* shown = nullptr;
    bool buttonDown = false;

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
    case WM_SIZE:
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
        mouse->mouseDown(signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_LBUTTONUP:
        // Cleared first, so that the capture change below is not taken for a
        // lost drag.
        buttonDown = false;
        ReleaseCapture();
        mouse->mouseUp(signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // The capture taken away mid-drag (another window took it): the
        // release will never come, so the drag ends here.
        if (buttonDown) {
            buttonDown = false;
            mouse->mouseUp(0, 0);
        }
        return 0;
    case WM_MOUSEMOVE:
        mouse->mouseMove(signedLow(lParam), signedHigh(lParam));
        return 0;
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
    } else {
        PatBlt(dc, 0, 0, paintInfo.rcPaint.right, paintInfo.rcPaint.bottom, BLACKNESS);
    }
    EndPaint(hwnd, &paintInfo);
}

EditorWindow::EditorWindow(std::unique_ptr<System> system) : system(std::move(system)) {}

std::unique_ptr<EditorWindow> EditorWindow::create(uintptr_t parent, int width, int height, EditorMouse& mouse,
                                                   const char* windowClassName)
{
    const HINSTANCE module = currentModule();
    auto system = std::make_unique<System>();
    system->mouse = &mouse;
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

void EditorWindow::handlePendingEvents() {}

int EditorWindow::connectionFd() const
{
    return -1;
}

uintptr_t EditorWindow::nativeHandle() const
{
    return reinterpret_cast<uintptr_t>(system->window);
}
