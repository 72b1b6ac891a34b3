// The Windows editor through the built DLL, run under Wine: a host window of
// its own, the editor opened in it and idled, its pixels read back from the
// window, and real mouse messages posted to it (press on a handle, drag out
// of the window, release there). Prints what failed; exit status 1 if any.
#include "tests/editor/EditorMirror.h"
#include "vst/VstAbi.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counted by check and read once by main for the exit status, so a failed check never stops the
// run and one run can report several.
int failures = 0;

// Takes a printf format and prints only when the condition is false. The arguments are evaluated
// at the call either way, so an expression that holds only on failure, such as an index into a
// vector, has to be guarded by the caller.
void check(bool condition, const char* format, ...)
{
    if (condition)
        return;
    ++failures;
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("FAILED: ", stdout);
    std::vprintf(format, arguments);
    std::fputs("\n", stdout);
    va_end(arguments);
}

// One edit notification from the plug-in. The value is the callback's float argument, which the
// checks read only for audioMasterAutomate.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float value;
};

// In order of arrival, which the checks rely on when they look at the first and last entries. Each
// gesture under test clears the list beforehand, so a new gesture has to do the same or it sees
// the previous one's calls.
std::vector<HostCall> hostCalls;

// Records begin, automate and end edits in hostCalls. Other questions apart from the version get
// 0, so this host never agrees to resize its window.
VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    if (opcode == audioMasterVersion)
        return 2300;
    if (opcode == audioMasterBeginEdit || opcode == audioMasterAutomate || opcode == audioMasterEndEdit)
        hostCalls.push_back({opcode, index, opt});
    return 0;
}

// The host window needs no behaviour of its own. The tests create and destroy it directly, and
// whatever the editor does happens in its child window.
LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Empties this thread's message queue without blocking. The null window filter takes messages for
// every window of the thread, so a mouse message posted to an editor opened on this thread reaches
// its window procedure before pump returns.
void pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Pairs the effect with the window its editor is opened in. It owns neither: main and
// parentDestroyedFirst create and destroy them, and a Host must not be used for drawing checks
// once its parent is gone.
class Host {
public:
    Host(AEffect* effect, HWND parent) : effect(effect), parent(parent) {}

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // One round delivers waiting input, lets the editor idle, then delivers the messages that
    // idling caused, such as paints. Dropping the first pump would make the editor idle before it
    // has seen the posted mouse message.
    void idle(int times = 3) const
    {
        for (int i = 0; i < times; ++i) {
            pump();
            dispatch(effEditIdle);
            pump();
            Sleep(2);
        }
    }

    // Looks only among the direct children of the parent, by the class name the plug-in registers.
    // Null means that no editor is open there, and callers use this to tell whether opening
    // worked.
    HWND editorWindow() const { return FindWindowExA(parent, nullptr, "MusicPluginGuiVstAdaptorWindowClass", nullptr); }

    // Copies the window's pixels into a bitmap whose memory can be read directly. The result holds
    // width * height values of 0xRRGGBB, row by row from the top, or is empty when there is no
    // editor window.
    std::vector<uint32_t> readBack(int width = 512, int height = 256) const
    {
        HWND window = editorWindow();
        if (!window)
            return {};
        // Sends a pending WM_PAINT straight to the window, so the copy below does not pick up
        // pixels that are about to be repainted.
        UpdateWindow(window);
        HDC source = GetDC(window);
        HDC memory = CreateCompatibleDC(source);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run from the top down, so pixel (x, y) is at y * width
        // + x as in the mirror's picture. With a positive height the image would be upside down.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        // GDI may batch the BitBlt, and the bitmap's memory may only be read once the batch has
        // been carried out.
        GdiFlush();
        std::vector<uint32_t> pixels(static_cast<const uint32_t*>(bits),
                                     static_cast<const uint32_t*>(bits) + width * height);
        // The top byte of a 32-bit BI_RGB pixel carries no colour and may hold anything, so it is
        // cleared before pixels are compared.
        for (uint32_t& p : pixels)
            p &= 0xFFFFFF;
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, source);
        return pixels;
    }

    // Compares the whole window with the mirror's picture, exactly. The width has to be that of
    // the picture, since it turns the index of the first difference into a position: at width 512,
    // index 1034 is reported as (10, 2).
    void expectPicture(EditorMirror& mirror, const char* when, int width = 512, int height = 256) const
    {
        const std::vector<uint32_t> shown = readBack(width, height);
        const std::vector<uint32_t> expected = mirror.picture();
        const long at = firstDifference(shown, expected);
        // The two vectors can differ in length, for instance when readBack found no window, so
        // each is indexed only within its own size.
        check(at == -1, "%s: the window differs from the picture first at (%ld, %ld): 0x%06x, expected 0x%06x", when,
              at % width, at / width, at >= 0 && static_cast<size_t>(at) < shown.size() ? shown[at] : 0u,
              at >= 0 && static_cast<size_t>(at) < expected.size() ? expected[at] : 0u);
    }

    // Floats are compared without a tolerance: the plug-in and the mirror must reach the same
    // values from the same input, and a drift of one rounding step counts as a failure.
    void expectParameters(const EditorMirror& mirror, const char* when) const
    {
        for (int32_t i = 0; i < mirror.parameterCount(); ++i) {
            const float value = effect->getParameter(effect, i);
            check(value == mirror.getParameter(i), "%s: parameter %d is %g, expected %g", when, i, value,
                  mirror.getParameter(i));
        }
    }

    // Sends a mouse message in the editor's client coordinates and idles once, so its effect can
    // be checked on return. Coordinates are packed as 16 bits: -40 becomes 0xFFD8, which the
    // receiver reads back as -40 when it treats the word as signed.
    void post(UINT message, WPARAM keys, int x, int y) const
    {
        PostMessageA(editorWindow(), message, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
        idle(1);
    }

    AEffect* effect;
    HWND parent;
};

// Called twice in a run. The second registration fails because the class already exists, and the
// window is then made from the first one. The 800 x 500 frame leaves room for the 700 x 400 editor
// that wheelModifiersAndSize reads back.
HWND createHostWindow()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = hostWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "BorvaneEditorTestHost";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "BorvaneEditorTestHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 800, 500,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Leaves the editor open for the functions that follow, with parameters 0, 2 and 7 changed in both
// the effect and the mirror. Every change has to be made in both, or all later picture checks
// fail.
void openShowAndReopen(const Host& host, EditorMirror& mirror)
{
    AEffect* effect = host.effect;
    check(effect->flags & effFlagsHasEditor, "the record reports no editor");
    ERect* rect = nullptr;
    check(host.dispatch(effEditGetRect, 0, 0, &rect) == 1 && rect, "effEditGetRect gave no rectangle");
    if (rect)
        check(rect->top == 0 && rect->left == 0 && rect->bottom == 256 && rect->right == 512,
              "rectangle %d %d %d %d, expected 0 0 256 512", rect->top, rect->left, rect->bottom, rect->right);

    check(host.dispatch(effEditOpen, 0, 0, host.parent) == 1, "effEditOpen failed");
    host.idle();
    HWND window = host.editorWindow();
    check(window != nullptr, "no editor window in the host's window");
    // Nothing below makes sense without a window. main asks for the window again and skips the
    // mouse tests in that case.
    if (!window)
        return;
    char title[32] = {};
    GetWindowTextA(window, title, sizeof title);
    check(std::string(title) == "Window", "window title \"%s\"", title);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    check((style & (WS_CHILD | WS_VISIBLE)) == (WS_CHILD | WS_VISIBLE), "window style 0x%08lx", style);
    RECT client{};
    GetClientRect(window, &client);
    check(client.right == 512 && client.bottom == 256, "window size %ldx%ld", client.right, client.bottom);
    host.expectPicture(mirror, "first frame");

    HDC dc = GetDC(window);
    // The answer 1 tells Windows that the background is dealt with. The picture check after it
    // makes sure the editor did not clear its pixels in doing so, which would show as flicker.
    check(SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 1, "WM_ERASEBKGND did not answer 1");
    ReleaseDC(window, dc);
    host.expectPicture(mirror, "after WM_ERASEBKGND");

    effect->setParameter(effect, 2, 0.9f);
    mirror.setParameter(2, 0.9f);
    effect->setParameter(effect, 0, 0.7f);
    mirror.setParameter(0, 0.7f);
    host.idle();
    host.expectPicture(mirror, "after host changes");

    host.dispatch(effEditClose);
    check(!IsWindow(window), "the editor's window stayed after effEditClose");
    // Changed while no window exists, so the reopened editor has to draw from the current values
    // and not from its last frame.
    effect->setParameter(effect, 7, 0.2f);
    mirror.setParameter(7, 0.2f);
    check(host.dispatch(effEditOpen, 0, 0, host.parent) == 1, "second effEditOpen failed");
    host.idle();
    host.expectPicture(mirror, "reopened");
    // Covers each setParameter since the start: a change that came from the host must not go back
    // to it, or the host would record its own automation as a user's edit.
    check(hostCalls.empty(), "host changes were reported back as edits");
}

// Follows one drag in the window, the parameters, the picture and the host calls, then a click and
// a drag that loses the capture. It expects the state openShowAndReopen leaves, because the handle
// that wins at (268, 127) depends on which bands have moved.
void dragOutOfTheWindow(const Host& host, EditorMirror& mirror)
{
    AEffect* effect = host.effect;
    HWND window = host.editorWindow();
    hostCalls.clear();
    // Bands A and B moved away; bands C to E share their default handles and
    // band C's gain handle (centre 13, gain 14) wins.
    const VstInt32 centre = 13;
    const VstInt32 gain = 14;
    host.post(WM_MOUSEMOVE, 0, 268, 127);
    mirror.mouseMove(268, 127);
    host.post(WM_LBUTTONDOWN, MK_LBUTTON, 268, 127);
    mirror.mouseDown(268, 127);
    // Posted messages reach the window whether or not it has the capture, so the drag alone would
    // not show a missing one. With a real mouse, moves outside the window would then be lost.
    check(GetCapture() == window, "the editor holds no capture during the drag");
    // The last three points lie outside the 512 x 256 window. The path ends right of the edge, as
    // does the release, so the centre finishes at its maximum of 1.
    const int path[][2] = {{300, 100}, {450, 40}, {-40, 300}, {650, -30}, {520, 120}};
    for (const auto& p : path) {
        host.post(WM_MOUSEMOVE, MK_LBUTTON, p[0], p[1]);
        mirror.mouseMove(p[0], p[1]);
    }
    host.post(WM_LBUTTONUP, 0, 650, -30);
    mirror.mouseUp(650, -30);
    check(GetCapture() != window, "the capture outlived the release");

    host.expectParameters(mirror, "after the drag");
    check(effect->getParameter(effect, centre) == 1.0f, "dragged beyond the right edge, the centre is not 20 kHz");
    host.idle();
    host.expectPicture(mirror, "after the drag");

    const size_t n = hostCalls.size();
    // Two begins, at least one automate for each of the two parameters and two ends make six. The
    // checks below index from both ends of the list and need that many.
    check(n >= 6, "%u host calls for the drag", static_cast<unsigned>(n));
    if (n >= 6) {
        check(hostCalls[0].opcode == audioMasterBeginEdit && hostCalls[0].index == centre, "first call is not beginEdit(13)");
        check(hostCalls[1].opcode == audioMasterBeginEdit && hostCalls[1].index == gain, "second call is not beginEdit(14)");
        check(hostCalls[n - 2].opcode == audioMasterEndEdit && hostCalls[n - 2].index == centre, "no endEdit(13) at the end");
        check(hostCalls[n - 1].opcode == audioMasterEndEdit && hostCalls[n - 1].index == gain, "no endEdit(14) at the end");
        for (const VstInt32 index : {centre, gain}) {
            float last = -1.0f;
            // Skips the two begins and the two ends: with n = 6 it looks at calls 2 and 3.
            // Starting from -1, outside the parameter range, makes a parameter that was never
            // automated fail below.
            for (size_t i = 2; i + 2 < n; ++i) {
                check(hostCalls[i].opcode == audioMasterAutomate, "call %u within the drag is not automate",
                      static_cast<unsigned>(i));
                if (hostCalls[i].index == index)
                    last = hostCalls[i].value;
            }
            check(last == effect->getParameter(effect, index), "last automate of %d is %g, the parameter %g", index,
                  last, effect->getParameter(effect, index));
        }
    }

    // A click on band B's bar: one begin, automate, end.
    hostCalls.clear();
    host.post(WM_LBUTTONDOWN, MK_LBUTTON, 40, 200);
    host.post(WM_LBUTTONUP, 0, 40, 200);
    // Set directly instead of replaying the click, so the mirror is an independent statement of
    // what the click should do.
    mirror.setParameter(10, 1.0f);
    check(effect->getParameter(effect, 10) == 1.0f, "band B's bypass did not switch on");
    check(hostCalls.size() == 3 && hostCalls[0].opcode == audioMasterBeginEdit
              && hostCalls[1].opcode == audioMasterAutomate && hostCalls[1].value == 1.0f
              && hostCalls[2].opcode == audioMasterEndEdit,
          "the bar click was not one begin, automate, end");
    host.idle();
    host.expectPicture(mirror, "band B bypassed");

    // Another window takes the capture mid-drag: the release will never
    // come, so the drag ends there and the host hears the ends.
    hostCalls.clear();
    host.post(WM_LBUTTONDOWN, MK_LBUTTON, 268, 127);
    mirror.mouseDown(268, 127);
    host.post(WM_MOUSEMOVE, MK_LBUTTON, 200, 60);
    mirror.mouseMove(200, 60);
    // Windows tells the editor of the loss within this call, so the ends are in hostCalls without
    // another idle. The ReleaseCapture after it keeps the host window from holding the mouse for
    // the rest of the run.
    SetCapture(host.parent);
    ReleaseCapture();
    mirror.mouseUp(200, 60);
    const size_t m = hostCalls.size();
    check(m >= 4 && hostCalls[m - 2].opcode == audioMasterEndEdit && hostCalls[m - 1].opcode == audioMasterEndEdit,
          "losing the capture mid-drag did not end the edits");
    // A move with no button down: if the drag were still alive, this would change the parameters
    // and the comparison would fail.
    host.post(WM_MOUSEMOVE, 0, 300, 30);
    mirror.mouseMove(300, 30);
    host.expectParameters(mirror, "after the capture was lost");
}

// The wheel (screen coordinates, 120 per notch), Shift and Ctrl with the
// mouse messages, and a size the host gives the editor's window.
void wheelModifiersAndSize(const Host& host, EditorMirror& mirror)
{
    AEffect* effect = host.effect;
    HWND window = host.editorWindow();
    // Wheel messages carry screen coordinates, unlike the other mouse messages, so the point is
    // converted first. The delta travels as a signed 16-bit value in the high word, -360 as
    // 0xFE98.
    const auto wheel = [&](int x, int y, int delta, WPARAM keys) {
        POINT point{x, y};
        ClientToScreen(window, &point);
        PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
                     MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        host.idle(1);
    };
    // Band D's gain handle, where the lost drag above left it; its Q is
    // parameter 21.
    host.post(WM_MOUSEMOVE, 0, 200, 60);
    mirror.mouseMove(200, 60);
    hostCalls.clear();
    wheel(200, 60, 120, 0);
    mirror.mouseWheel(200, 60, 1);
    // Two half notches have to add up to one whole step, as a fine-grained wheel sends them. The
    // mirror is therefore told of a single notch.
    wheel(200, 60, 60, 0);
    wheel(200, 60, 60, 0);
    mirror.mouseWheel(200, 60, 1);
    wheel(200, 60, -360, 0);
    mirror.mouseWheel(200, 60, -3);
    host.expectParameters(mirror, "after the wheel");
    check(!hostCalls.empty() && hostCalls[0].opcode == audioMasterBeginEdit && hostCalls[0].index == 21,
          "the wheel did not begin an edit of band D's Q");

    // Shift from the press: a tenth of the way, and no jump once released.
    host.post(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 200, 60);
    // The mirror keeps its modifiers until they are set again, 1 for Shift and 2 for Ctrl, while
    // the window gets them with each message. They have to be set before the mirrored event they
    // belong to.
    mirror.setModifiers(1);
    mirror.mouseDown(200, 60);
    host.post(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 300, 40);
    mirror.mouseMove(300, 40);
    host.post(WM_MOUSEMOVE, MK_LBUTTON, 250, 40);
    mirror.setModifiers(0);
    mirror.mouseMove(250, 40);
    host.post(WM_LBUTTONUP, 0, 250, 40);
    mirror.mouseUp(250, 40);
    host.expectParameters(mirror, "after a drag with Shift");

    host.post(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 160, 38);
    host.post(WM_LBUTTONUP, MK_CONTROL, 160, 38);
    mirror.setModifiers(2);
    mirror.mouseDown(160, 38);
    mirror.mouseUp(160, 38);
    // Equal values alone would also pass if both sat at 0, so the mirror's gain must have moved
    // off the bottom as well.
    check(effect->getParameter(effect, 20) == mirror.getParameter(20) && mirror.getParameter(20) != 0.0f,
          "Ctrl and a click did not set band D's gain");
    mirror.setModifiers(0);
    host.expectParameters(mirror, "after Ctrl and a click");

    // The host sizes the editor's window: the picture takes the largest size
    // of its shape within, black below.
    // (Within the host window's client area, which is what can be read.)
    SetWindowPos(window, nullptr, 0, 0, 700, 400, SWP_NOMOVE | SWP_NOZORDER);
    // The picture is twice as wide as high, so 700 x 400 holds one of 700 x 350 and leaves rows
    // 350 to 399 black. The pixel tested below is (400, 390), inside that strip.
    mirror.resize(700, 400);
    host.idle();
    host.expectPicture(mirror, "in a window of 700 x 400", 700, 350);
    const std::vector<uint32_t> below = host.readBack(700, 400);
    check(below.size() == 700u * 400u && below[700 * 390 + 400] == 0u, "the window below the picture is not black");
    SetWindowPos(window, nullptr, 0, 0, 512, 256, SWP_NOMOVE | SWP_NOZORDER);
    mirror.resize(512, 256);
    host.idle();
    host.expectPicture(mirror, "back at 512 x 256");
}

// A host that destroys its window before closing the editor.
void parentDestroyedFirst(AEffect* effect)
{
    // A second host window, so that main's own is untouched. main has closed the editor by now,
    // and the effect is the one used before.
    HWND parent = createHostWindow();
    Host host(effect, parent);
    check(host.dispatch(effEditOpen, 0, 0, parent) == 1, "effEditOpen in a second window failed");
    host.idle();
    HWND window = host.editorWindow();
    effect->setParameter(effect, 0, 0.2f); // a frame is due
    // Destroys the child windows too before it returns, so the editor's window is gone while the
    // plug-in still counts as open. The idle, close, parameter change and last idle after it just
    // have to come through without a window to draw in.
    DestroyWindow(parent);
    check(!IsWindow(window), "the editor's window outlived its parent");
    host.idle();
    host.dispatch(effEditClose);
    effect->setParameter(effect, 0, 0.3f);
    host.idle();
}

} // namespace

// Exits with 0 when all checks passed, 1 on a failure or an unusable library, 2 without an
// argument and 77 when there is no display, so a skipped run can be told from a passed one.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::puts("usage: editor_win32_host PLUGIN.dll");
        return 2;
    }
    HMODULE library = LoadLibraryA(argv[1]);
    if (!library) {
        std::printf("cannot load %s\n", argv[1]);
        return 1;
    }
    using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);
    const auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, "main")));
    AEffect* effect = entry ? entry(hostCallback) : nullptr;
    if (!effect) {
        std::puts("the library gave no effect");
        return 1;
    }
    // The sample rate and block size are set between opening and switching on, the order in which
    // a VST host prepares an effect.
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    HWND parent = createHostWindow();
    if (!parent) {
        // Wine without an X display has no window driver.
        std::puts("skipped: no display, the host window cannot be created");
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        return 77;
    }
    {
        EditorMirror mirror;
        Host host(effect, parent);
        // The three steps share one mirror and build on each other: each starts from the handle
        // positions and parameter values the one before left, so they cannot be reordered or run
        // alone.
        openShowAndReopen(host, mirror);
        if (host.editorWindow()) {
            dragOutOfTheWindow(host, mirror);
            wheelModifiersAndSize(host, mirror);
        }
        host.dispatch(effEditClose);
    }
    parentDestroyedFirst(effect);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    DestroyWindow(parent);
    // The effect's functions live in the library, so it is unloaded only after effClose.
    FreeLibrary(library);
    std::printf("%s\n", failures ? "editor test FAILED" : "editor test passed");
    return failures ? 1 : 0;
}
