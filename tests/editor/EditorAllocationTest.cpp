// Once the editor is open and has drawn its first frame, frames and mouse
// events allocate nothing: global operator new is replaced by one that
// counts while the test looks. (Xlib allocates with malloc, which is not
// counted: its buffers are the window system's.)
#include "tests/editor/EditorInstance.h"
#include "tests/editor/X11Parent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(EditorAllocation, FramesAndMouseEventsAllocateNothingOnceOpen)
{
    X11Parent parent;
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

    // A drag through the window's events, and one straight into the session.
    const auto drag = [&](int from) {
        using Mouse = X11Parent::Mouse;
        parent.sendMouse(editor.getWindowHandle(), Mouse::press, 268, 127);
        for (int step = 0; step < 10; ++step) {
            parent.sendMouse(editor.getWindowHandle(), Mouse::move, from + 7 * step, 60 + 3 * step);
            editor.idle();
        }
        parent.sendMouse(editor.getWindowHandle(), Mouse::release, from + 70, 90);
        editor.idle();
        session.mouseDown(from + 70, 90);
        session.mouseMove(from + 90, 100);
        session.mouseUp(from + 90, 100);
    };
    drag(200);

    allocations = 0;
    counting = true;
    for (int i = 0; i < 20; ++i) {
        instance.effect->setParameter(1 + i % 30, 0.03f * static_cast<float>(i));
        editor.idle();
    }
    drag(150);
    editor.idle();
    instance.effect->setSampleRate(48000.0f);
    editor.idle();
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GE(instance.gui->draws.load(), 20);
    EXPECT_GT(host.snapshot().size(), 10u) << "the drags reached the host";
    editor.close();
}
