// The Linux editor through the built library, as a host uses it: opened in a
// window of the host's on a real X display, idled, read back pixel by pixel,
// and driven with the real pointer (XTest).
#include "tests/editor/EditorMirror.h"
#include "tests/editor/PrivateDisplay.h"
#include "tests/editor/X11Pixels.h"
#include "tests/reliability/PluginLibrary.h"
#include "vst/VstAbi.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float value;
};

// What the plug-in asked of the host, and the answers it gets. hostCallback finds it through
// effect->user. By default the host cannot size its window, and a test that wants this sets both
// answers first.
struct HostLog {
    std::vector<HostCall> calls;
    // The answers to audioMasterCanDo "sizeWindow" and audioMasterSizeWindow,
    // and the sizes asked for.
    VstIntPtr canSizeWindow = 0;
    VstIntPtr sizeWindowAnswer = 0;
    // Width and height, in the order the plug-in passes them as index and value. Refused requests
    // are recorded as well.
    std::vector<std::pair<VstInt32, VstIntPtr>> sizes;
    // Runs inside audioMasterBeginEdit.
    std::function<void()> onBeginEdit;
};

// Plays the host for the plug-in. It may be called from within any dispatch, so a test's
// onBeginEdit runs while the editor is still handling the mouse.
VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt)
{
    if (opcode == audioMasterVersion)
        return 2300;
    // Null while the entry function is still creating the effect and until SetUp sets user. Only
    // the version is answered then, and nothing is recorded.
    auto* log = effect ? static_cast<HostLog*>(effect->user) : nullptr;
    if (log && opcode == audioMasterCanDo && ptr && std::string(static_cast<const char*>(ptr)) == "sizeWindow")
        return log->canSizeWindow;
    if (log && opcode == audioMasterSizeWindow) {
        log->sizes.emplace_back(index, value);
        return log->sizeWindowAnswer;
    }
    if (log && (opcode == audioMasterBeginEdit || opcode == audioMasterAutomate || opcode == audioMasterEndEdit))
        log->calls.push_back({opcode, index, opt});
    if (log && opcode == audioMasterBeginEdit && log->onBeginEdit)
        log->onBeginEdit();
    return 0;
}

// Registered during static initialisation, before the tests run. GoogleTest owns the environment
// and deletes it, so this pointer is only for asking and must not be freed.
PrivateDisplay* const privateDisplay =
    static_cast<PrivateDisplay*>(::testing::AddGlobalTestEnvironment(new PrivateDisplay));

// Where the host window sits on the screen. The distance from the corner leaves room for drags to
// negative editor coordinates: -40 is still screen position 60. At 0 the server would stop the
// pointer at the screen's edge.
constexpr int parentX = 100;
constexpr int parentY = 100;

// Gives each test its own effect, host window, log and mirror. The tests make the same changes to
// the plug-in and to the mirror and then compare the two, so a change made on one side only shows
// up as a failure.
class X11EditorTest : public ::testing::Test {
protected:
    // Builds up the display, the effect and the mapped window in that order. A skip or failed
    // assertion leaves it early and TearDown still runs, so whatever was not reached stays null.
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            GTEST_SKIP() << "no X display";
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor))
            GTEST_SKIP() << "no XTest extension";

        library = std::make_unique<PluginLibrary>(BORVANE_PLUGIN_PATH);
        const PluginLibrary::Entry entry = library->find("VSTPluginMain");
        ASSERT_NE(entry, nullptr);
        effect = entry(hostCallback);
        ASSERT_NE(effect, nullptr);
        // Set before effOpen, so that calls the plug-in makes while opening already find the log.
        effect->user = &log;
        dispatch(effOpen);
        dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(effSetBlockSize, 0, 512);
        dispatch(effMainsChanged, 0, 1);

        // Large enough for the editor at double scale, 1024 x 512.
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), parentX, parentY, 1100, 560, 0, 0, 0);
        // Has to come before XMapWindow: a MapNotify sent before the events are selected is lost,
        // and the loop below would wait for ever.
        XSelectInput(display, parent, StructureNotifyMask);
        XMapWindow(display, parent);
        for (XEvent e;;) {
            XNextEvent(display, &e);
            if (e.type == MapNotify)
                break;
        }
    }

    // The effect is closed while its library is still loaded, since its code lives there, and
    // before the window its editor may be in goes away. A test that destroys the window itself
    // must set parent to 0.
    void TearDown() override
    {
        if (effect)
            dispatch(effClose);
        library.reset();
        if (display) {
            if (parent)
                XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // A failed assertion here leaves only this helper, not the test that called it. The window has
    // to exist on the server by now, because the plug-in may look it up over a connection of its
    // own.
    void openEditor()
    {
        ASSERT_EQ(dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))), 1);
        idle();
    }

    // The XSync makes the server carry out this connection's requests, faked input among them,
    // before the editor looks for events. The short sleep gives what the editor sent in return
    // time to arrive.
    void idle(int times = 3)
    {
        for (int i = 0; i < times; ++i) {
            XSync(display, False);
            dispatch(effEditIdle);
            usleep(1000);
        }
        XSync(display, False);
    }

    // The direct children of the host window as the server knows them. Without children the list
    // is null and the count 0, which gives an empty vector.
    std::vector<Window> children()
    {
        Window root = 0, up = 0;
        Window* list = nullptr;
        unsigned count = 0;
        XQueryTree(display, parent, &root, &up, &list, &count);
        std::vector<Window> result(list, list + count);
        if (list)
            XFree(list);
        return result;
    }

    // Gives 0 unless there is exactly one child, so a window left over from an earlier opening
    // fails the tests just as a missing one does.
    Window editorWindow()
    {
        const std::vector<Window> list = children();
        return list.size() == 1 ? list[0] : 0;
    }

    // Reads the unscaled size only, so it fits the tests that leave the editor at 512 x 256.
    std::vector<uint32_t> readBack() { return readX11Pixels(display, editorWindow(), 512, 256); }

    // Compares all pixels exactly. An index is turned into a position by the fixed width: 1540 is
    // reported as (4, 3).
    void expectPicture(const char* when)
    {
        const std::vector<uint32_t> shown = readBack();
        const std::vector<uint32_t> expected = mirror.picture();
        const long at = firstDifference(shown, expected);
        EXPECT_EQ(at, -1) << when << ": first difference at (" << at % 512 << ", " << at / 512 << ")";
    }

    void expectParameters(const char* when)
    {
        for (int32_t i = 0; i < mirror.parameterCount(); ++i)
            EXPECT_EQ(effect->getParameter(effect, i), mirror.getParameter(i)) << when << ", parameter " << i;
    }

    // The real pointer, in the editor's coordinates (the editor sits at the
    // parent's top-left corner).
    void pointerTo(int x, int y)
    {
        // Moves the pointer of the server itself, in screen coordinates, on the screen it is on
        // (-1). The server decides which window hears of it, so moves beyond the editor arrive
        // only while the editor holds a grab.
        XTestFakeMotionEvent(display, -1, parentX + x, parentY + y, 0);
        idle(2);
    }
    // Presses or releases the left button wherever the pointer is, so pointerTo has to come first.
    // The server keeps the button down until it is released here, even across a closed editor.
    void button(bool down)
    {
        XTestFakeButtonEvent(display, 1, down ? True : False, 0);
        idle(2);
    }

    std::vector<HostCall> callsFor(VstInt32 opcode, VstInt32 index) const
    {
        std::vector<HostCall> found;
        for (const HostCall& c : log.calls)
            if (c.opcode == opcode && c.index == index)
                found.push_back(c);
        return found;
    }

    // Asks the server, not the plug-in, so it shows the size the window really has.
    std::pair<int, int> editorSize()
    {
        XSync(display, False);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, editorWindow(), &attributes);
        return {attributes.width, attributes.height};
    }

    // The size the plug-in reports to its host. A refused request gives 0 x 0, which matches no
    // expected size.
    std::pair<int, int> rectSize()
    {
        ERect* rect = nullptr;
        if (dispatch(effEditGetRect, 0, 0, &rect) != 1 || !rect)
            return {0, 0};
        return {rect->right - rect->left, rect->bottom - rect->top};
    }

    // The server's Xft.dpi, for this display only.
    void setDotsPerInch(const char* dpi)
    {
        // Replaces the whole resource string of the root window, or deletes it for null, so other
        // resources are lost too. That is why the callers first make sure the display is private.
        const std::string resources = dpi ? std::string("Xft.dpi:\t") + dpi + "\n" : std::string();
        if (resources.empty())
            XDeleteProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER);
        else
            XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(resources.c_str()),
                            static_cast<int>(resources.size()));
        XSync(display, False);
    }

    // The test's own connection, as a host would have one.
    Display* display = nullptr;
    std::unique_ptr<PluginLibrary> library;
    AEffect* effect = nullptr;
    Window parent = 0;
    HostLog log;
    EditorMirror mirror;
};

} // namespace

TEST_F(X11EditorTest, ShowsThePictureInAChildWindowAndFollowsTheHost)
{
    ASSERT_TRUE(effect->flags & effFlagsHasEditor);
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, 256);
    EXPECT_EQ(rect->right, 512);

    openEditor();
    const Window window = editorWindow();
    ASSERT_NE(window, 0u);
    Window root = 0;
    int x = -1, y = -1;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // The position is relative to the host window. pointerTo counts on it being (0, 0).
    XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 512u);
    EXPECT_EQ(height, 256u);
    expectPicture("first frame");

    // Changes from the host show at the next idle.
    effect->setParameter(effect, 2, 0.9f);
    mirror.setParameter(2, 0.9f);
    effect->setParameter(effect, 0, 0.7f);
    mirror.setParameter(0, 0.7f);
    idle();
    expectPicture("after host changes");

    dispatch(effEditClose);
    // A closed editor must not leave a window behind, or editorWindow would find two after the
    // next opening.
    EXPECT_TRUE(children().empty()) << "closing destroys the editor's window";

    effect->setParameter(effect, 7, 0.2f); // while closed
    mirror.setParameter(7, 0.2f);
    openEditor();
    EXPECT_EQ(children().size(), 1u);
    expectPicture("reopened");
    // Includes the change made while the editor was closed: reporting any of them would make the
    // host record its own automation as a user's edit.
    EXPECT_TRUE(log.calls.empty()) << "host changes are not reported back as edits";
    dispatch(effEditClose);
}

TEST_F(X11EditorTest, DragBeyondTheWindowReachesParametersHostAndPicture)
{
    openEditor();
    // Bands A to E share their default handles; band A's gain handle wins.
    const int path[][2] = {{300, 100}, {450, 40}, {-40, 300}, {650, -30}, {520, 120}};
    // Placed on the handle before the press, since a button event happens where the pointer is.
    pointerTo(268, 127);
    mirror.mouseMove(268, 127);
    button(true);
    mirror.mouseDown(268, 127);
    for (const auto& p : path) {
        pointerTo(p[0], p[1]);
        mirror.mouseMove(p[0], p[1]);
    }
    button(false);
    // The button is let go where the pointer last stopped, so the mirror's release has the last
    // point of the path.
    mirror.mouseUp(520, 120);

    expectParameters("after the drag");
    EXPECT_EQ(effect->getParameter(effect, 1), 1.0f) << "dragged beyond the right edge: 20 kHz";
    expectPicture("after the drag");

    // Two begins, at least one automate for each of the two parameters and two ends. The ends come
    // in the order of the begins, centre first.
    ASSERT_GE(log.calls.size(), 6u);
    EXPECT_EQ(log.calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(log.calls[0].index, 1);
    EXPECT_EQ(log.calls[1].opcode, audioMasterBeginEdit);
    EXPECT_EQ(log.calls[1].index, 2);
    EXPECT_EQ(log.calls[log.calls.size() - 2].opcode, audioMasterEndEdit);
    EXPECT_EQ(log.calls[log.calls.size() - 2].index, 1);
    EXPECT_EQ(log.calls.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(log.calls.back().index, 2);
    for (const VstInt32 index : {1, 2}) {
        const std::vector<HostCall> automated = callsFor(audioMasterAutomate, index);
        ASSERT_FALSE(automated.empty()) << index;
        // The last value the host was told has to be the one the effect holds, or played back
        // automation would end somewhere else than the drag did.
        EXPECT_EQ(automated.back().value, effect->getParameter(effect, index)) << index;
    }

    // The grab is gone with the button: moves change nothing now.
    log.calls.clear();
    pointerTo(300, 60);
    mirror.mouseMove(300, 60);
    expectParameters("moves after the release");
    EXPECT_TRUE(log.calls.empty());
    dispatch(effEditClose);
}

TEST_F(X11EditorTest, ClickOnABarTogglesBypassAsOneEdit)
{
    openEditor();
    pointerTo(40, 200); // band B's bar
    button(true);
    button(false);
    EXPECT_EQ(effect->getParameter(effect, 10), 1.0f);
    mirror.setParameter(10, 1.0f);
    expectPicture("band B bypassed");
    ASSERT_EQ(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(log.calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(log.calls[1].value, 1.0f);
    EXPECT_EQ(log.calls[2].opcode, audioMasterEndEdit);
    // All three calls have to name the bypass parameter, so the click may not touch a handle or
    // another band.
    for (const HostCall& c : log.calls)
        EXPECT_EQ(c.index, 10);
    dispatch(effEditClose);
}

TEST_F(X11EditorTest, ClosingMidDragEndsTheEdits)
{
    openEditor();
    pointerTo(268, 127);
    button(true);
    pointerTo(200, 60);
    dispatch(effEditClose);
    // The server still has the button down, since the editor closed in mid-drag. Without this
    // release the next test on the display would start with it held.
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    ASSERT_GE(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[log.calls.size() - 2].opcode, audioMasterEndEdit);
    EXPECT_EQ(log.calls.back().opcode, audioMasterEndEdit);
    // Whatever was begun has to be ended exactly once. An edit left open could keep a host
    // recording that parameter.
    EXPECT_EQ(callsFor(audioMasterBeginEdit, 1).size(), callsFor(audioMasterEndEdit, 1).size());
    EXPECT_EQ(callsFor(audioMasterBeginEdit, 2).size(), callsFor(audioMasterEndEdit, 2).size());
}

TEST_F(X11EditorTest, SurvivesTheHostDestroyingItsWindowFirst)
{
    openEditor();
    effect->setParameter(effect, 3, 0.1f); // a frame is due
    XDestroyWindow(display, parent);
    // Keeps TearDown from destroying the window again. The editor's window went with it, as the
    // server destroys children too, and the XSync makes sure of that before the editor idles.
    parent = 0;
    XSync(display, False);
    idle();
    dispatch(effEditClose);
    // Opening again in a fresh window works.
    parent = XCreateSimpleWindow(display, DefaultRootWindow(display), parentX, parentY, 800, 500, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    openEditor();
    mirror.setParameter(3, 0.1f);
    expectPicture("in a new window");
    dispatch(effEditClose);
}

namespace {

// Outside the fixture because an X error handler is a plain function with no pointer to pass one
// along.
int hostErrors = 0;

// Only counts. Xlib's default handler would end the process on such an error.
int countHostError(Display*, XErrorEvent*)
{
    ++hostErrors;
    return 0;
}

} // namespace

TEST_F(X11EditorTest, AHostsOwnXErrorsStayTheHostsAndTheEditorKeepsRepainting)
{
    // A host with an error handler of its own whose begin edit makes a
    // request that fails, on its own connection.
    hostErrors = 0;
    // The handler is one for the whole process, shared with the editor. It is installed before the
    // editor opens, so whatever the editor puts in place has to give way to this one again.
    const XErrorHandler before = XSetErrorHandler(countHostError);
    log.onBeginEdit = [this] {
        XMapWindow(display, parent + 0x7FFF); // no such window
        // Makes the error arrive here, inside the begin edit and so in the middle of the editor's
        // handling of the click, and not at some later request.
        XSync(display, False);
    };
    openEditor();
    pointerTo(40, 200); // band B's bar: begin, automate, end
    button(true);
    button(false);
    mirror.setParameter(10, 1.0f);
    // One click begins one edit and so makes one failing request. A count of 0 would mean the
    // editor swallowed the host's error.
    EXPECT_EQ(hostErrors, 1) << "the host's handler sees its own error";

    effect->setParameter(effect, 1, 0.3f);
    mirror.setParameter(1, 0.3f);
    idle();
    expectPicture("host change after the host's failed request");
    dispatch(effEditClose);
    // Puts the earlier handler back and returns the one that was active, which must still be the
    // host's.
    EXPECT_EQ(XSetErrorHandler(before), countHostError) << "the editor leaves the host's handler in place";
}

TEST_F(X11EditorTest, TakesTheScreensScaleAndResizesThroughAHostThatCanSizeItsWindow)
{
    if (!privateDisplay->isPrivate())
        GTEST_SKIP() << "the server's resources are not this test's to change";
    // Set before the rectangle is asked for. The unscaled size belongs to 96 dots per inch, so 192
    // gives a factor of 2: 512 x 256 becomes 1024 x 512.
    setDotsPerInch("192");
    log.canSizeWindow = 1;
    log.sizeWindowAnswer = 1;
    EXPECT_EQ(rectSize(), (std::pair<int, int>{1024, 512})) << "twice the size at 192 dots per inch";
    openEditor();
    EXPECT_EQ(editorSize(), (std::pair<int, int>{1024, 512}));

    // The corner handle, dragged up and left: the host is asked, resizes,
    // and the window and the rectangle follow.
    pointerTo(1020, 508);
    button(true);
    pointerTo(820, 408);
    button(false);
    // The drag went 200 left and 100 up, so 1024 x 512 becomes 824 x 412. The host is asked once
    // for the whole drag.
    EXPECT_EQ(log.sizes, (std::vector<std::pair<VstInt32, VstIntPtr>>{{824, 412}}));
    EXPECT_EQ(editorSize(), (std::pair<int, int>{824, 412}));
    EXPECT_EQ(rectSize(), (std::pair<int, int>{824, 412}));

    // A host that cannot resize now: nothing changes.
    log.sizeWindowAnswer = 0;
    pointerTo(820, 408);
    button(true);
    pointerTo(620, 308);
    button(false);
    // The refused request was still made, so there are two entries, while window and rectangle
    // keep the size of the first.
    EXPECT_EQ(log.sizes.size(), 2u);
    EXPECT_EQ(editorSize(), (std::pair<int, int>{824, 412}));
    EXPECT_EQ(rectSize(), (std::pair<int, int>{824, 412}));
    dispatch(effEditClose);
    // The display is shared by the tests that follow, and they expect the editor at 512 x 256.
    setDotsPerInch(nullptr);
}

TEST_F(X11EditorTest, WithoutSizeWindowTheCornerIsTheBar)
{
    if (!privateDisplay->isPrivate())
        GTEST_SKIP() << "the server's resources are not this test's to change";
    setDotsPerInch("192");
    openEditor();
    // Band E's bar (parameter 28) reaches into the corner when no handle is
    // drawn there.
    const float before = effect->getParameter(effect, 28);
    // The same corner at double scale, about (510, 247) in the unscaled picture. canSizeWindow is
    // still 0 here, so the press has to reach the bar, and the drag that follows must not ask for
    // a size.
    pointerTo(1020, 495);
    button(true);
    pointerTo(900, 400);
    button(false);
    EXPECT_NE(effect->getParameter(effect, 28), before);
    EXPECT_TRUE(log.sizes.empty());
    EXPECT_EQ(editorSize(), (std::pair<int, int>{1024, 512}));
    dispatch(effEditClose);
    setDotsPerInch(nullptr);
}
