// The editor session's window on a real X display, driven as the server
// delivers input: the wheel, Shift and Ctrl, the pointer leaving, sizes the
// host and the GUI ask for, and the scale the server's Xft.dpi gives.
#include "equaliser/Borvane.h"
#include "equaliser/PeakingSection.h"
#include "gui/BorvaneGui.h"
#include "gui/PixelImage.h"
#include "platform/EditSink.h"
#include "platform/EditorSession.h"
#include "tests/editor/PrivateDisplay.h"
#include "tests/editor/X11Parent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

PrivateDisplay* const privateDisplay =
    static_cast<PrivateDisplay*>(::testing::AddGlobalTestEnvironment(new PrivateDisplay));

struct RecordingSink : EditSink {
    void beginEdit(int32_t index) override { calls.push_back("begin " + std::to_string(index)); }
    void performEdit(int32_t index, float) override { calls.push_back("perform " + std::to_string(index)); }
    void endEdit(int32_t index) override { calls.push_back("end " + std::to_string(index)); }
    void requestResize(int width, int height) override { resizes.emplace_back(width, height); }

    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> resizes;
};

class EditorSessionX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!parent.available())
            GTEST_SKIP() << "no X display";
        PeakingSection& a = plugin.getSection(0);
        a.centerFreq.setValue(1000.0);
        a.peakingGain.setValue(2.0);
        a.Q.setValue(1.0);
    }

    // Input as the server delivers it, then the session's handling of it.
    void send(X11Parent::Input kind, unsigned button, int x, int y, unsigned state)
    {
        parent.sendInput(session.windowHandle(), kind, button, x, y, state);
        session.handlePendingEvents();
    }

    std::pair<int, int> windowSize() const { return parent.windowSize(session.windowHandle()); }

    using Input = X11Parent::Input;
    static constexpr unsigned shift = X11Parent::shiftMask;
    static constexpr unsigned control = X11Parent::controlMask;
    static constexpr unsigned button1 = X11Parent::button1Mask;

    X11Parent parent{1200, 700};
    Borvane plugin;
    BorvaneGui gui{plugin};
    RecordingSink sink;
    EditorSession session{gui, nullptr, sink};
};

} // namespace

TEST_F(EditorSessionX11Test, WheelModifiersAndLeavingReachTheGui)
{
    ASSERT_TRUE(session.open(reinterpret_cast<uintptr_t>(parent.handle())));
    PeakingSection& a = plugin.getSection(0);
    // Band A's gain handle at (289, 84); its Q is host index 3, its centre 1
    // and its gain 2. Buttons 4 and 5 are the wheel.
    send(Input::press, 4, 289, 84, 0);
    send(Input::release, 4, 289, 84, 0);
    EXPECT_NEAR(a.Q.getValue(), std::pow(2.0, 1.0 / 6.0), 1e-12);
    send(Input::press, 5, 289, 84, 0);
    send(Input::press, 5, 289, 84, 0);
    EXPECT_NEAR(a.Q.getValue(), std::pow(2.0, -1.0 / 6.0), 1e-12);
    send(Input::leave, 0, 0, 0, 0);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 3", "perform 3", "perform 3", "perform 3", "end 3"}));
    sink.calls.clear();

    // Shift held from the press: ten pixels of the pointer move the handle
    // one.
    send(Input::press, 1, 289, 84, shift);
    send(Input::move, 0, 299, 84, shift | button1);
    send(Input::release, 1, 299, 84, shift | button1);
    EXPECT_NEAR(std::log(a.centerFreq.getValue() / 1000.0), std::log(1000.0) / 511.0, 1e-6);
    EXPECT_EQ(sink.calls.front(), "begin 1");
    EXPECT_EQ(sink.calls.back(), "end 2");
    sink.calls.clear();

    send(Input::press, 1, 290, 84, control);
    send(Input::release, 1, 290, 84, control | button1);
    EXPECT_EQ(a.peakingGain.getValue(), 1.0);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 2", "perform 2", "end 2"}));
}

TEST_F(EditorSessionX11Test, TheWindowAndImageFollowEverySize)
{
    ASSERT_TRUE(session.open(reinterpret_cast<uintptr_t>(parent.handle())));
    EXPECT_EQ(windowSize(), (std::pair<int, int>{512, 256}));

    int width = 1024, height = 600;
    session.resize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 512);
    EXPECT_EQ(windowSize(), (std::pair<int, int>{1024, 512}));
    EXPECT_TRUE(session.isRedrawPending());
    session.idle();
    const PixelImage& image = session.getImage();
    ASSERT_EQ(image.getWidth(), 1024);
    ASSERT_EQ(image.getHeight(), 512);
    const std::vector<uint32_t> shown = parent.pixels(session.windowHandle(), 1024, 512);
    ASSERT_EQ(shown.size(), 1024u * 512u);
    EXPECT_EQ(shown, std::vector<uint32_t>(image.getPixels(), image.getPixels() + 1024 * 512));

    // The host gives the window a size of its own: the picture takes the
    // largest of its shape within, black below it.
    parent.resizeWindow(session.windowHandle(), 800, 500);
    session.handlePendingEvents();
    EXPECT_EQ(session.getWidth(), 800);
    EXPECT_EQ(session.getHeight(), 400);
    session.idle();
    EXPECT_EQ(session.getImage().getWidth(), 800);
    const std::vector<uint32_t> hostSized = parent.pixels(session.windowHandle(), 800, 500);
    ASSERT_EQ(hostSized.size(), 800u * 500u);
    EXPECT_EQ(hostSized[800 * 399 + 5], session.getImage().getPixel(5, 399));
    for (int y = 400; y < 500; y += 33)
        EXPECT_EQ(hostSized[static_cast<size_t>(800 * y + 700)], 0u) << y;

    // The corner handle asks the host, through the sink, once the lock is
    // let go.
    session.setHostCanResize(true);
    session.mouseDown(795, 395);
    session.mouseMove(1195, 595);
    session.mouseUp(1195, 595);
    EXPECT_EQ(sink.resizes, (std::vector<std::pair<int, int>>{{1200, 600}}));
    EXPECT_EQ(session.getWidth(), 800) << "the host decides";
}

TEST_F(EditorSessionX11Test, XftDpiScalesTheEditorUnlessTheHostGivesAScale)
{
    if (!privateDisplay->isPrivate())
        GTEST_SKIP() << "the server's resources are not this test's to change";
    parent.setResources("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n");

    Borvane other;
    BorvaneGui otherGui(other);
    RecordingSink otherSink;
    EditorSession scaled(otherGui, nullptr, otherSink);
    EXPECT_EQ(scaled.getScale(), 2.0);
    EXPECT_EQ(scaled.getWidth(), 1024);
    EXPECT_EQ(scaled.getHeight(), 512);
    scaled.setHostScale(1.5);
    EXPECT_EQ(scaled.getWidth(), 768) << "the host's scale wins";
    scaled.setHostScale(0.0);
    EXPECT_EQ(scaled.getWidth(), 1024);

    // Open, a new scale asks the host for the size that goes with it.
    ASSERT_TRUE(scaled.open(reinterpret_cast<uintptr_t>(parent.handle())));
    EXPECT_EQ(parent.windowSize(scaled.windowHandle()), (std::pair<int, int>{1024, 512}));
    scaled.setHostScale(1.0);
    EXPECT_EQ(otherSink.resizes, (std::vector<std::pair<int, int>>{{512, 256}}));
    scaled.close();
    parent.setResources("");
}
