// Once the editor is open and has drawn its first frame, frames and mouse
// events allocate nothing: global operator new is replaced by one that
// counts while the test looks. (Xlib allocates with malloc, which is not
// counted: its buffers are the window system's.)
#include "tests/editor/EditorInstance.h"
#include "tests/editor/X11Parent.h"
#include "tests/reliability/AllocationCount.h"

#include <gtest/gtest.h>

// At 512 x 256 and, once resized, at twice that: the new size allocates its
// image once, its frames nothing.
class EditorAllocation : public ::testing::TestWithParam<int> {};

TEST_P(EditorAllocation, FramesAndMouseEventsAllocateNothingOnceOpen)
{
    X11Parent parent(1200, 700);
    if (!parent.available())
        GTEST_SKIP() << "no X display";
    HostRecord host;
    host.calls.reserve(10000); // the host's own record is not the editor's
    EditorInstance instance(host);
    MusicPluginGuiVstAdaptor& editor = *instance.editor;
    EditorSession& session = editor.getSession();
    ASSERT_TRUE(editor.open(parent.handle()));
    editor.idle();
    ASSERT_EQ(instance.gui->draws.load(), 1);
    const int scale = GetParam();
    int width = 512 * scale, height = 256 * scale;
    session.resize(width, height);
    ASSERT_EQ(width, 512 * scale);
    editor.idle();

    // A drag through the window's events, and one straight into the
    // session; the wheel over band A's handle and the pointer's leaving.
    const auto drag = [&](int from) {
        using Mouse = X11Mouse;
        parent.sendMouse(editor.getWindowHandle(), Mouse::press, 268 * scale, 127 * scale);
        for (int step = 0; step < 10; ++step) {
            parent.sendMouse(editor.getWindowHandle(), Mouse::move, (from + 7 * step) * scale, (60 + 3 * step) * scale);
            editor.idle();
        }
        parent.sendMouse(editor.getWindowHandle(), Mouse::release, (from + 70) * scale, 90 * scale);
        editor.idle();
        session.mouseDown((from + 70) * scale, 90 * scale);
        session.mouseMove((from + 90) * scale, 100 * scale);
        session.mouseUp((from + 90) * scale, 100 * scale);
        session.mouseMove((from + 90) * scale, 100 * scale);
        session.mouseWheel((from + 90) * scale, 100 * scale, 1);
        editor.idle();
        session.mouseLeave();
        editor.idle();
    };
    drag(200);

    long allocated = 0;
    {
        AllocationCount count;
        for (int i = 0; i < 20; ++i) {
            instance.effect->setParameter(1 + i % 30, 0.03f * static_cast<float>(i));
            editor.idle();
        }
        drag(150);
        editor.idle();
        instance.effect->setSampleRate(48000.0f);
        editor.idle();
        allocated = count.allocated();
    }
    EXPECT_EQ(allocated, 0);
    EXPECT_GE(instance.gui->draws.load(), 20);
    EXPECT_GT(host.snapshot().size(), 10u) << "the drags reached the host";
    editor.close();
}

INSTANTIATE_TEST_SUITE_P(Scales, EditorAllocation, ::testing::Values(1, 2));
