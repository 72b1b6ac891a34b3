// The CLAP editor through Borvane5.clap, as a host embeds it: created in a
// window of the host's on a private X display, served through the host's
// timer and fd support, and driven with the real pointer (XTest). Its edits
// reach the host as gestures and values, and the plug-in once.
#include "tests/clap/ClapTestHost.h"
#include "tests/editor/PrivateDisplay.h"
#include "tests/editor/X11Parent.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

::testing::Environment* const privateDisplay = ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

// Where X11Parent puts the host's window on the screen.
constexpr int parentX = 0;
constexpr int parentY = 0;
constexpr clap_id bandAGain = 2;

// GoogleTest builds a new fixture for each test, so the host's counters, timers and fds start
// afresh. The test plays the host on one thread: the editor's fd and timer callbacks run when
// serve() calls them.
class ClapEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (!display)
            GTEST_SKIP() << "no X display";
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display, &event, &error, &major, &minor))
            GTEST_SKIP() << "no XTest extension";
        library = std::make_unique<ClapLibrary>(BORVANE_CLAP_PATH);
        factory = std::make_unique<ClapFactory>(*library);
        instance = std::make_unique<ClapInstance>(factory->get(), host);
        gui = instance->extension<clap_plugin_gui>(CLAP_EXT_GUI);
        timers = instance->extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
        fds = instance->extension<clap_plugin_posix_fd_support>(CLAP_EXT_POSIX_FD_SUPPORT);
        ASSERT_TRUE(gui && timers && fds);
        hostWindow = std::make_unique<X11Parent>();
        ASSERT_TRUE(hostWindow->available());
        parent = static_cast<Window>(reinterpret_cast<uintptr_t>(hostWindow->handle()));
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp skipped or failed, so any of these may still
        // be empty. The order runs backwards through what each was made from: the plug-in's code
        // lives in the library, which therefore goes after it, and the parent window outlasts the
        // editor inside it.
        instance.reset();
        factory.reset();
        library.reset();
        hostWindow.reset();
        if (display)
            XCloseDisplay(display);
    }

    const clap_plugin* plugin() const { return instance->plugin(); }

    void open()
    {
        ASSERT_TRUE(gui->create(plugin(), CLAP_WINDOW_API_X11, false));
        clap_window window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        ASSERT_TRUE(gui->set_parent(plugin(), &window));
        ASSERT_TRUE(gui->show(plugin()));
        serve();
    }

    // The host's main loop for a moment: the fds it watches, then timers.
    void serve(int rounds = 3)
    {
        for (int i = 0; i < rounds; ++i) {
            // Pushes pending pointer requests to the X server first; the short sleep then leaves
            // time for the resulting events to arrive at the editor's fd.
            XSync(display, False);
            usleep(2000);
            // Both loops walk a copy, because a callback may register or unregister with the host
            // and so change the vector being walked.
            for (int fd : std::vector<int>(host.fds))
                fds->on_fd(plugin(), fd, CLAP_POSIX_FD_READ);
            for (const TestHost::Timer& timer : std::vector<TestHost::Timer>(host.timers))
                timers->on_timer(plugin(), timer.id);
        }
        XSync(display, False);
    }

    int children() { return hostWindow->childCount(); }

    // The real pointer, in the editor's coordinates (at the parent's corner).
    void pointerTo(int x, int y)
    {
        // Screen -1 is the one the pointer is on. Serving after each step lets the editor take
        // every move on its own instead of several at once.
        XTestFakeMotionEvent(display, -1, parentX + x, parentY + y, 0);
        serve(2);
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(display, 1, down ? True : False, 0);
        serve(2);
    }

    // Band A's gain handle (all bands start on 750 Hz at 0 dB; A's wins),
    // dragged up by dy pixels.
    void dragGainHandle(int dy)
    {
        // The frequency axis is logarithmic, 20 Hz at the left edge and 1000 times that at the
        // right: 512 * ln(37.5) / ln(1000) is 268.6, so x is 268. Height 128 is the middle of 256,
        // where 0 dB lies. Screen y grows downwards, so subtracting raises the gain; dy = 40 goes
        // 128, 108, 88. These positions hold only for an editor at its unscaled 512 x 256.
        const int x = static_cast<int>(512 * std::log(750.0 / 20.0) / std::log(1000.0));
        pointerTo(x, 128);
        button(true);
        pointerTo(x, 128 - dy / 2);
        pointerTo(x, 128 - dy);
        button(false);
    }

    // Keeps the order of the list, which the callers rely on when they take the first event for
    // the gesture's begin and the last for its end.
    std::vector<OutputList::Event> eventsFor(const OutputList& out, clap_id id) const
    {
        std::vector<OutputList::Event> found;
        for (const OutputList::Event& e : out.events)
            if (e.id == id)
                found.push_back(e);
        return found;
    }

    Display* display = nullptr;
    std::unique_ptr<X11Parent> hostWindow;
    Window parent = 0;
    TestHost host;
    std::unique_ptr<ClapLibrary> library;
    std::unique_ptr<ClapFactory> factory;
    std::unique_ptr<ClapInstance> instance;
    const clap_plugin_gui* gui = nullptr;
    const clap_plugin_timer_support* timers = nullptr;
    const clap_plugin_posix_fd_support* fds = nullptr;
};

TEST_F(ClapEditorTest, OffersAnEmbeddedX11EditorOfTheShapeTwoToOne)
{
    EXPECT_TRUE(gui->is_api_supported(plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->is_api_supported(plugin(), CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(gui->is_api_supported(plugin(), CLAP_WINDOW_API_WIN32, false));
    const char* api = nullptr;
    // Both start at values other than the expected answer, so the checks show that the call really
    // wrote them.
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(plugin(), &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);

    uint32_t width = 0, height = 0;
    EXPECT_FALSE(gui->get_size(plugin(), &width, &height));  // not created yet
    // A refused floating create must leave nothing behind, since the embedded one right after it
    // has to succeed; a second create while one is open is refused too.
    EXPECT_FALSE(gui->create(plugin(), CLAP_WINDOW_API_X11, true));
    ASSERT_TRUE(gui->create(plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->create(plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->get_size(plugin(), &width, &height));
    EXPECT_EQ(width, 512u);
    EXPECT_EQ(height, 256u);
    EXPECT_TRUE(gui->can_resize(plugin()));
    clap_gui_resize_hints hints{false, false, false, 4, 3};
    ASSERT_TRUE(gui->get_resize_hints(plugin(), &hints));
    EXPECT_TRUE(hints.can_resize_horizontally);
    EXPECT_TRUE(hints.can_resize_vertically);
    EXPECT_TRUE(hints.preserve_aspect_ratio);
    EXPECT_EQ(hints.aspect_ratio_width, 2u);
    EXPECT_EQ(hints.aspect_ratio_height, 1u);
    EXPECT_FALSE(gui->get_resize_hints(plugin(), nullptr));

    // adjust_size: the largest size of the shape within, from 512 x 256 to
    // 4096 x 2048.
    struct Case {
        uint32_t width, height, expectedWidth;
    };
    // At 1000 x 600 the width decides and gives 1000 x 500; at 2001 x 1000 the height does and
    // gives 2000 x 1000. Sizes below the range are raised, and the largest 32-bit values are held
    // at 4096.
    for (const Case c : {Case{1, 1, 512}, Case{1000, 600, 1000}, Case{2001, 1000, 2000}, Case{9999, 9999, 4096},
                         Case{0xFFFFFFFFu, 0xFFFFFFFFu, 4096}}) {
        width = c.width;
        height = c.height;
        EXPECT_TRUE(gui->adjust_size(plugin(), &width, &height));
        EXPECT_EQ(width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.expectedWidth / 2) << c.width << "x" << c.height;
    }
    EXPECT_FALSE(gui->adjust_size(plugin(), nullptr, &height));
    EXPECT_TRUE(gui->set_size(plugin(), 1024, 512));
    EXPECT_FALSE(gui->set_size(plugin(), 600, 400)) << "not of the shape: 600 x 300 taken, and said so";
    ASSERT_TRUE(gui->get_size(plugin(), &width, &height));
    EXPECT_EQ(width, 600u);
    EXPECT_EQ(height, 300u);

    // The host's scale, before the window exists.
    EXPECT_FALSE(gui->set_scale(plugin(), 0.0));
    // The scale starts again from 512 x 256 and not from the 600 x 300 just set: 512 * 2 = 1024,
    // where 600 * 2 would be 1200.
    EXPECT_TRUE(gui->set_scale(plugin(), 2.0));
    ASSERT_TRUE(gui->get_size(plugin(), &width, &height));
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(height, 512u);
    EXPECT_FALSE(gui->set_transient(plugin(), nullptr));
    gui->suggest_title(plugin(), "title");
    gui->destroy(plugin());
}

TEST_F(ClapEditorTest, TheWindowFollowsTheHostsSizesAndScale)
{
    // The parent has to hold the 1100 x 550 editor used below. It is a new window with a new id,
    // so parent must be read again.
    hostWindow = std::make_unique<X11Parent>(1200, 700);
    parent = static_cast<Window>(reinterpret_cast<uintptr_t>(hostWindow->handle()));
    ASSERT_TRUE(gui->create(plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->set_scale(plugin(), 1.5));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(plugin(), &width, &height));
    EXPECT_EQ(width, 768u);
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parent;
    ASSERT_TRUE(gui->set_parent(plugin(), &window));
    serve();
    XWindowAttributes attributes{};
    Window editor = 0;
    const auto editorSize = [&] {
        Window root = 0, up = 0;
        Window* list = nullptr;
        unsigned count = 0;
        XSync(display, False);
        XQueryTree(display, parent, &root, &up, &list, &count);
        editor = count == 1 ? list[0] : 0;
        if (list)
            XFree(list);
        XGetWindowAttributes(display, editor, &attributes);
        return std::pair<int, int>{attributes.width, attributes.height};
    };
    EXPECT_EQ(editorSize(), (std::pair<int, int>{768, 384}));

    // The user drags the host's frame: adjust_size, then set_size.
    width = 1100;
    height = 600;
    ASSERT_TRUE(gui->adjust_size(plugin(), &width, &height));
    ASSERT_TRUE(gui->set_size(plugin(), width, height));
    serve();
    EXPECT_EQ(editorSize(), (std::pair<int, int>{1100, 550}));

    // A new scale while open asks the host; a refusal changes nothing, a yes
    // resizes without a set_size.
    ASSERT_TRUE(gui->set_scale(plugin(), 1.0));
    // The request is the base size times the scale, not the current 1100 x 550 rescaled. set_scale
    // succeeds even though the host declines, and the window stays as it was.
    EXPECT_EQ(host.resizeRequests, (std::vector<std::pair<uint32_t, uint32_t>>{{512, 256}}));
    EXPECT_EQ(editorSize(), (std::pair<int, int>{1100, 550}));
    host.acceptResize = true;
    ASSERT_TRUE(gui->set_scale(plugin(), 2.0));
    EXPECT_EQ(host.resizeRequests.back(), (std::pair<uint32_t, uint32_t>{1024, 512}));
    // No serve() lies between, so the resize has to be sent to the X server before set_scale
    // returns.
    EXPECT_EQ(editorSize(), (std::pair<int, int>{1024, 512}));
    ASSERT_TRUE(gui->get_size(plugin(), &width, &height));
    EXPECT_EQ(width, 1024u);
    gui->destroy(plugin());
}

TEST_F(ClapEditorTest, SetParentShowsTheWindowAndDestroyTakesEverythingBack)
{
    open();
    EXPECT_EQ(children(), 1);
    ASSERT_EQ(host.timers.size(), 1u);
    EXPECT_GE(host.timers[0].period, 16u);
    EXPECT_EQ(host.fds.size(), 1u);
    EXPECT_TRUE(gui->hide(plugin()));
    EXPECT_TRUE(gui->show(plugin()));
    gui->destroy(plugin());
    // Checked without another serve(): destroy itself has to remove the window and unregister the
    // timer and the fd, with no later callback to finish the work.
    EXPECT_EQ(children(), 0);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.fds.empty());
}

TEST_F(ClapEditorTest, RefusesWithoutTheHostsTimerOrFromAnotherThread)
{
    // The calls stay on one thread; the flag changes what the host reports, and it is restored
    // before the fixture tears the instance down.
    host.onMainThread = false;
    EXPECT_FALSE(gui->create(plugin(), CLAP_WINDOW_API_X11, false));
    clap_gui_resize_hints hints{};
    EXPECT_FALSE(gui->get_resize_hints(plugin(), &hints));
    host.onMainThread = true;

    TestHost bare;
    bare.offerExtensions = false;
    // Declared after bare, so it is destroyed first, and at the end of the test body, while the
    // fixture's library is still loaded.
    ClapInstance other(factory->get(), bare);
    const auto* otherGui = other.extension<clap_plugin_gui>(CLAP_EXT_GUI);
    ASSERT_NE(otherGui, nullptr);
    // What a scanner asks still answers.
    EXPECT_TRUE(otherGui->is_api_supported(other.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(otherGui->create(other.plugin(), CLAP_WINDOW_API_X11, false));
}

TEST_F(ClapEditorTest, ADragReachesTheHostAsAGestureWhileProcessing)
{
    // While processing, the edits leave through process(), which is why the host must have seen no
    // flush request at the end.
    ASSERT_TRUE(instance->activate());
    ASSERT_TRUE(instance->start());
    open();
    dragGainHandle(40);
    OutputList out;
    StereoBlock block(64);
    ASSERT_EQ(instance->process(block, nullptr, &out), CLAP_PROCESS_CONTINUE);
    const std::vector<OutputList::Event> gain = eventsFor(out, bandAGain);
    ASSERT_GE(gain.size(), 3u);
    EXPECT_EQ(gain.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(gain.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    for (size_t i = 1; i + 1 < gain.size(); ++i)
        EXPECT_EQ(gain[i].type, CLAP_EVENT_PARAM_VALUE);
    // The last value the host hears is the plug-in's, which the drag raised.
    const double now = instance->value(bandAGain);
    EXPECT_GT(now, 1.0);
    // The value just before the gesture's end is compared exactly: host and plug-in must hold the
    // same number, not merely a close one.
    EXPECT_EQ(gain[gain.size() - 2].value, now);
    EXPECT_TRUE(gain[1].flags & CLAP_EVENT_IS_LIVE);
    // Delivered once: the next block has nothing more.
    OutputList next;
    instance->process(block, nullptr, &next);
    EXPECT_TRUE(next.events.empty());
    EXPECT_EQ(host.flushRequests, 0);
}

TEST_F(ClapEditorTest, ADragWhileStoppedAsksForAFlushThatDeliversIt)
{
    open();
    dragGainHandle(30);
    // Nothing calls process() on this instance, which was never activated, so without the request
    // the edits would wait unheard.
    EXPECT_GT(host.flushRequests, 0);
    OutputList out;
    instance->params->flush(plugin(), nullptr, out.output());
    const std::vector<OutputList::Event> gain = eventsFor(out, bandAGain);
    ASSERT_GE(gain.size(), 3u);
    EXPECT_EQ(gain.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(gain.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ(gain[gain.size() - 2].value, instance->value(bandAGain));
}

TEST_F(ClapEditorTest, AHostChangeRedrawsTheEditorWhenShown)
{
    open();
    // Samples every fourth pixel both ways, 128 * 64 = 8192 values. The result is empty when the
    // parent hasn't exactly one child or the image can't be read, so the first picture is checked
    // before it serves for comparison.
    auto picture = [this] {
        Window root = 0, up = 0;
        Window* list = nullptr;
        unsigned count = 0;
        XQueryTree(display, parent, &root, &up, &list, &count);
        std::vector<unsigned long> pixels;
        if (count == 1) {
            XImage* image = XGetImage(display, list[0], 0, 0, 512, 256, AllPlanes, ZPixmap);
            for (int y = 0; image && y < 256; y += 4)
                for (int x = 0; x < 512; x += 4)
                    pixels.push_back(XGetPixel(image, x, y));
            if (image)
                XDestroyImage(image);
        }
        if (list)
            XFree(list);
        return pixels;
    };
    const std::vector<unsigned long> before = picture();
    ASSERT_FALSE(before.empty());
    // Hidden, it draws nothing; shown again, it catches up.
    ASSERT_TRUE(gui->hide(plugin()));
    EventList events;
    events.addParamValue(0, bandAGain, 12.0);
    instance->params->flush(plugin(), events.input(), nullptr);
    // Runs the timer while hidden, so the editor has its chance to draw; without it an unchanged
    // picture would prove nothing.
    serve();
    // XGetImage needs a viewable window, so hide has to leave it mapped and merely stop the
    // drawing.
    EXPECT_EQ(picture(), before);
    ASSERT_TRUE(gui->show(plugin()));
    serve();
    EXPECT_NE(picture(), before);
}

} // namespace
