// The editor adaptor on Windows: a child window of the host's window whose
// window procedure paints the image with one DIB transfer and passes the left
// button (with mouse capture) and mouse movement to the GUI.
#include "vst/MusicPluginGuiVstAdaptor.h"

#include "vst/MusicPluginVstAdaptor.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

constexpr char windowClassName[] = "MusicPluginGuiVstAdaptorWindowClass";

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

struct MusicPluginGuiVstAdaptor::Platform {
    HWND window = nullptr;

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT handle(MusicPluginGuiVstAdaptor& self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

LRESULT CALLBACK MusicPluginGuiVstAdaptor::Platform::windowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                                LPARAM lParam)
{
    auto* self = reinterpret_cast<MusicPluginGuiVstAdaptor*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // Windows calls this for the host: nothing may propagate out of it.
    try {
        return handle(*self, hwnd, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT MusicPluginGuiVstAdaptor::Platform::handle(MusicPluginGuiVstAdaptor& self, HWND hwnd, UINT message,
                                                   WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (!dc)
            return 0;
        const PixelImage& image = self.image;
        if (image.getPixels()) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = image.getStride();
            info.bmiHeader.biHeight = -image.getHeight(); // top-down
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(image.getWidth()), static_cast<DWORD>(image.getHeight()),
                              0, 0, 0, static_cast<UINT>(image.getHeight()), image.getPixels(), &info,
                              DIB_RGB_COLORS);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        return 0;
    case WM_DESTROY:
        // Destroyed by the host with its own window: no message may reach
        // this adaptor any more.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (self.platform->window == hwnd) {
            self.platform->window = nullptr;
            self.windowOpen.store(false);
        }
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        self.onMouseDown(signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_LBUTTONUP:
        // Cleared first, so that the capture change below is not taken for a
        // lost drag.
        self.buttonDown = false;
        ReleaseCapture();
        self.onMouseUp(signedLow(lParam), signedHigh(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // The capture taken away mid-drag (another window took it): the
        // release will never come, so the drag ends here.
        if (self.buttonDown)
            self.onMouseUp(0, 0);
        return 0;
    case WM_MOUSEMOVE:
        self.onMouseMove(signedLow(lParam), signedHigh(lParam));
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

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
    return reinterpret_cast<uintptr_t>(platform->window);
}

bool MusicPluginGuiVstAdaptor::open(void* parent)
{
    if (platform->window)
        close();
    AEffEditor::open(parent);
    const HINSTANCE module = currentModule();

    WNDCLASSA windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = Platform::windowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = windowClassName;
    // Fails harmlessly when another editor of this library registered it.
    RegisterClassA(&windowClass);

    ensureRect();
    image.allocate(rect.right, rect.bottom);
    // Shown until the first frame is drawn.
    image.fill(0x000000);

    HWND window = CreateWindowExA(0, windowClassName, "Window", WS_CHILD | WS_VISIBLE, 0, 0, rect.right, rect.bottom,
                                  static_cast<HWND>(parent), nullptr, module, nullptr);
    platform->window = window;
    if (window) {
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        windowOpen.store(true);
    }
    postUpdate();
    return true;
}

void MusicPluginGuiVstAdaptor::closeWindow()
{
    windowOpen.store(false);
    if (HWND window = platform->window) {
        platform->window = nullptr;
        // Hosts that keep their own window after closing the editor would
        // otherwise leave ours in it, showing a stale picture and sending
        // messages to an adaptor that may be gone.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (IsWindow(window))
            DestroyWindow(window);
    }
    // Fails harmlessly while another editor's window of the class exists.
    UnregisterClassA(windowClassName, currentModule());
}

void MusicPluginGuiVstAdaptor::idle()
{
    AEffEditor::idle();
}

void MusicPluginGuiVstAdaptor::update()
{
    drawFrame();
    if (platform->window)
        RedrawWindow(platform->window, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
}
