// The editor as a Windows host embeds it: a child of the host's window,
// served through the host's timer, gone again after destroy; the host's
// scale and sizes; and without the host's timers, the editor's own.
#include "tests/clap/ClapHostTest.h"
#include "tests/reliability/HostWindow.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

// False means only that there was no display to test on; failed checks are left to CHECK and the
// result is still true.
bool win32Editor(const ClapSubject& subject)
{
    if (!displayAvailable())
        return false;
    // Shown, as a host's window is: the editor's must be visible in it.
    HostWindow hostWindow(true);
    HWND parent = static_cast<HWND>(hostWindow.parentHandle());
    TestHost host;
    {
        // Declared after host and inside its own block, so the instance is destroyed while the
        // host and the parent window still exist.
        ClapInstance p(subject.factory, host);
        const auto* gui = p.extension<clap_plugin_gui>(CLAP_EXT_GUI);
        const auto* timers = p.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
        CHECK(gui && timers);
        CHECK(p.extension<clap_plugin_posix_fd_support>(CLAP_EXT_POSIX_FD_SUPPORT) == nullptr);
        // CHECK lets the function run on, so this return keeps the null pointers from being used
        // below.
        if (!gui || !timers)
            return true;
        CHECK(gui->is_api_supported(p.plugin(), CLAP_WINDOW_API_WIN32, false));
        CHECK(!gui->is_api_supported(p.plugin(), CLAP_WINDOW_API_X11, false));
        // Three rounds on one instance: create has to work again after destroy, and a timer left
        // over from an earlier round would make the count below more than one.
        for (int round = 0; round < 3; ++round) {
            CHECK(gui->create(p.plugin(), CLAP_WINDOW_API_WIN32, false));
            clap_window window{};
            window.api = CLAP_WINDOW_API_WIN32;
            window.win32 = parent;
            CHECK(gui->set_parent(p.plugin(), &window));
            CHECK(gui->show(p.plugin()));
            CHECK_EQ(host.timers.size(), size_t{1});
            for (int i = 0; i < 5; ++i) {
                hostWindow.pump();
                // Loops over a copy, because on_timer may lead the plug-in to register or
                // unregister timers, which would invalidate iterators into host.timers.
                for (const TestHost::Timer& timer : std::vector<TestHost::Timer>(host.timers))
                    timers->on_timer(p.plugin(), timer.id);
            }
            HWND child = GetWindow(parent, GW_CHILD);
            CHECK(child != nullptr && IsWindowVisible(child));
            // Stays all zero when there is no child, so the size checks then fail instead of
            // reading garbage.
            RECT area{};
            if (child)
                GetClientRect(child, &area);
            CHECK_EQ(area.right - area.left, 512);
            CHECK_EQ(area.bottom - area.top, 256);
            gui->destroy(p.plugin());
            hostWindow.pump();
            CHECK(GetWindow(parent, GW_CHILD) == nullptr);
            CHECK(host.timers.empty());
        }

        // The host's scale, its sizes, and a new scale it accepts.
        const auto childSize = [&] {
            hostWindow.pump();
            return hostWindow.childSize();
        };
        CHECK(gui->create(p.plugin(), CLAP_WINDOW_API_WIN32, false));
        CHECK(gui->set_scale(p.plugin(), 1.25));
        clap_window window{};
        window.api = CLAP_WINDOW_API_WIN32;
        window.win32 = parent;
        CHECK(gui->set_parent(p.plugin(), &window));
        // 512 x 256 times 1.25 is 640 x 320.
        CHECK(childSize() == (HostWindow::Size{640, 320}));
        uint32_t width = 700, height = 400;
        // The picture is twice as wide as high, so 700 wide allows 350 and the offered height of
        // 400 is cut to that.
        CHECK(gui->adjust_size(p.plugin(), &width, &height) && width == 700 && height == 350);
        CHECK(gui->set_size(p.plugin(), width, height));
        CHECK(childSize() == (HostWindow::Size{700, 350}));
        host.acceptResize = true;
        // Changing the scale of an embedded editor goes through the host: it gets one resize
        // request and, as it accepts, the child returns to 512 x 256.
        CHECK(gui->set_scale(p.plugin(), 1.0));
        CHECK(host.resizeRequests.size() == 1);
        CHECK(childSize() == (HostWindow::Size{512, 256}));
        gui->destroy(p.plugin());
        hostWindow.pump();
    }
    // A host without timer support: the editor's own window timer draws.
    TestHost timerless;
    // Set before the instance is created, so the plug-in never sees a host with timers.
    timerless.offerTimers = false;
    {
        ClapInstance p(subject.factory, timerless);
        const auto* gui = p.extension<clap_plugin_gui>(CLAP_EXT_GUI);
        CHECK(gui && gui->create(p.plugin(), CLAP_WINDOW_API_WIN32, false));
        clap_window window{};
        window.api = CLAP_WINDOW_API_WIN32;
        window.win32 = parent;
        CHECK(gui && gui->set_parent(p.plugin(), &window));
        // Nothing calls on_timer here. Window timers arrive as messages, so about 100 ms of
        // pumping and sleeping gives them time to fire.
        for (int i = 0; i < 10; ++i) {
            hostWindow.pump();
            Sleep(10);
        }
        CHECK(GetWindow(parent, GW_CHILD) != nullptr);
        if (gui)
            gui->destroy(p.plugin());
        // Its timer went with it.
        for (int i = 0; i < 5; ++i) {
            // Keeps pumping for about 50 ms after destroy, so that a timer that outlived the
            // window would get its chance to fire.
            hostWindow.pump();
            Sleep(10);
        }
        CHECK(GetWindow(parent, GW_CHILD) == nullptr);
    }
    return true;
}
