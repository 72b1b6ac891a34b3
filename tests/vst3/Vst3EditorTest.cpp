/*
 * Takes one plug-in instance's editor through its life in a host window: created, sized, attached,
 * dragged with the mouse, resized, rescaled, closed, then opened again and released without
 * detaching. The parent window, the plug frame and its run loop play the host, and serve() passes
 * on events and timer ticks between an action and the checks on its effect. Edits come back
 * through the instance's handler log, sizes through the view, the frame and the child window.
 * Later steps start from the size and scale that earlier ones left, so their order matters.
 */
#include "tests/vst3/Vst3EditorTest.h"

#include "tests/reliability/HostChecks.h"
#include "tests/reliability/HostWindow.h"
#include "tests/vst3/Vst3Host.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace vst3;

namespace {

#if defined(_WIN32)
// The two constants swap with the build, so the scenario can ask for the type that must be
// accepted and for one that must be refused.
constexpr const char* platformType = kPlatformTypeHWND;
constexpr const char* otherPlatformType = kPlatformTypeX11EmbedWindowID;
#else
constexpr const char* platformType = kPlatformTypeX11EmbedWindowID;
constexpr const char* otherPlatformType = kPlatformTypeHWND;
#endif

void editorScenario(const Vst3Module& module, const Uid& classId, HostWindow& parent)
{
    Vst3Instance instance(module, classId);
    instance.setUp(44100, 512);
    // Destroyed before the instance, so a view that was given this frame has to be released before
    // the scenario returns.
    PlugFrame frame;

    IPlugView* view = instance.controller->createView(kEditorViewType);
    CHECK(view != nullptr);
    if (!view)
        return;
    // An instance has one editor at a time: a second is refused while the first exists. openView()
    // further down shows that a new one can be made after closing.
    CHECK(instance.controller->createView(kEditorViewType) == nullptr);
    CHECK_EQ(view->isPlatformTypeSupported(platformType), kResultTrue);
    CHECK_EQ(view->isPlatformTypeSupported(otherPlatformType), kResultFalse);
    CHECK_EQ(view->setFrame(&frame), kResultOk);
    ViewRect size{};
    CHECK_EQ(view->getSize(&size), kResultOk);
    CHECK_EQ(size.right - size.left, 512);
    CHECK_EQ(size.bottom - size.top, 256);
    CHECK_EQ(view->canResize(), kResultTrue);
    // The largest size of the 2:1 shape within, from 512 x 256 to 4096 x 2048.
    const struct {
        ViewRect asked;
        int32 width;
    } constraints[] = {{{0, 0, 900, 700}, 900}, {{10, 20, 210, 120}, 512}, {{0, 0, 9000, 9000}, 4096},
                       {{0, 0, 1201, 600}, 1200}};
    // 900 x 700 is limited by its width and gives 900 x 450, 1201 x 600 by its height and gives
    // 1200 x 600. The 200 x 100 request is raised to the minimum and 9000 x 9000 cut to the
    // maximum. The left and top edges must stay where they were asked, so only right and bottom
    // may move.
    for (const auto& c : constraints) {
        ViewRect asked = c.asked;
        CHECK_EQ(view->checkSizeConstraint(&asked), kResultTrue);
        CHECK(asked.left == c.asked.left && asked.top == c.asked.top);
        CHECK_EQ(asked.right - asked.left, c.width);
        CHECK_EQ(asked.bottom - asked.top, c.width / 2);
    }

    CHECK_EQ(view->attached(parent.parentHandle(), platformType), kResultOk);
#if !defined(_WIN32)
    // The view has no run loop of its own here: it has to find the frame's through queryInterface
    // and register both a descriptor and a timer while attaching.
    CHECK(frame.loop.handler != nullptr && frame.loop.fd >= 0);
    CHECK(frame.loop.timer != nullptr && frame.loop.interval > 0 && frame.loop.interval <= 50);
#endif
    serve(parent, frame, 3);
    CHECK_EQ(parent.settledChildCount(1), 1);

    // A drag of band A's gain handle (750 Hz and 0 dB: x 268, y 128) goes to
    // the host as begin, perform and end edits, and the controller shows the
    // value, while the processor has not heard of it.
    MemoryStream before;
    instance.component->getState(&before);
    int x = 268, y = 128;
    CHECK(parent.sendMouse(HostWindow::Mouse::press, x, y));
    serve(parent, frame, 1);
    // Twenty steps of 8 right and 4 up take the pointer from (268, 128) to (428, 48), with a round
    // of the loop after each so that the moves arrive separately.
    for (int step = 0; step < 20; ++step) {
        x += 8;
        y -= 4;
        parent.sendMouse(HostWindow::Mouse::move, x, y);
        serve(parent, frame, 1);
    }
    parent.sendMouse(HostWindow::Mouse::release, x, y);
    serve(parent, frame, 3);

    const std::vector<std::string>& log = instance.handler.log;
    int begins = 0, performs = 0, ends = 0;
    unsigned edited = 0;
    double lastValue = -1;
    for (const std::string& entry : log) {
        unsigned id = 0;
        double value = 0;
        // Only a perform entry yields both fields; begin and end entries fail at the first word
        // and leave the count at 0.
        if (std::sscanf(entry.c_str(), "perform %u %lf", &id, &value) == 2)
            ++performs, edited = id, lastValue = value;
        begins += entry.rfind("begin ", 0) == 0;
        ends += entry.rfind("end ", 0) == 0;
    }
    CHECK(performs > 0);
    CHECK(begins > 0 && begins == ends);
    // The gesture has to bracket the whole log, so an entry before the first begin or after the
    // last end fails as well.
    CHECK(!log.empty() && log.front().rfind("begin ", 0) == 0 && log.back().rfind("end ", 0) == 0);
    // The log keeps six significant digits, so the parsed value can differ slightly from the one
    // the controller holds.
    CHECK(std::fabs(instance.controller->getParamNormalized(edited) - lastValue) < 1e-5);
    MemoryStream after;
    instance.component->getState(&after);
    // The handler only records edits and no block is processed here to carry them over, so the
    // saved state must stay byte for byte the same.
    CHECK(after.data == before.data);

    // The host's sizes, and its scale, which asks the frame once attached.
    CHECK(parent.childSize() == (HostWindow::Size{512, 256}));
    ViewRect framed{0, 0, 700, 400};
    CHECK_EQ(view->onSize(&framed), kResultOk);
    serve(parent, frame, 2);
    // The host's 700 x 400 is not of the 2:1 shape, so the child takes 700 x 350 and getSize()
    // must report that, not the rectangle passed in.
    CHECK(parent.childSize() == (HostWindow::Size{700, 350}));
    CHECK_EQ(view->getSize(&size), kResultOk);
    CHECK(size.right - size.left == 700 && size.bottom - size.top == 350);
    void* scaling = nullptr;
    CHECK_EQ(view->queryInterface(IPlugViewContentScaleSupport_iid.data(), &scaling), kResultOk);
    if (scaling) {
        auto* contentScale = static_cast<IPlugViewContentScaleSupport*>(scaling);
        CHECK_EQ(contentScale->setContentScaleFactor(1.5f), kResultTrue);
        serve(parent, frame, 2);
        // 1.5 times the 512 x 256 base is 768 x 384; the factor does not multiply the 700 x 350
        // set just before.
        CHECK(!frame.resizes.empty() && frame.resizes.back().right == 768 && frame.resizes.back().bottom == 384);
        CHECK(parent.childSize() == (HostWindow::Size{768, 384}));
        // The frame now refuses and does not call onSize(), so the new factor is accepted but the
        // window has to keep its size.
        frame.acceptResize = false;
        CHECK_EQ(contentScale->setContentScaleFactor(1.0f), kResultTrue);
        serve(parent, frame, 2);
        CHECK(parent.childSize() == (HostWindow::Size{768, 384}));
        CHECK_EQ(contentScale->setContentScaleFactor(0.0f), kInvalidArgument);
        frame.acceptResize = true;
        // Gives back the reference from queryInterface, which closeView() does not know about.
        contentScale->release();
    }

    closeView(view);
    CHECK_EQ(parent.settledChildCount(0), 0);
#if !defined(_WIN32)
    CHECK(frame.loop.handler == nullptr && frame.loop.timer == nullptr);
    CHECK_EQ(frame.loop.held(), 0);
#endif
    CHECK_EQ(frame.held(), 0);

    // A view released while still attached cleans up after itself.
    IPlugView* again = openView(instance, parent, frame);
    CHECK(again != nullptr);
    if (!again)
        return;
    serve(parent, frame, 2);
    again->release();
    CHECK_EQ(parent.settledChildCount(0), 0);
    CHECK_EQ(frame.held(), 0);
}

} // namespace

int runEditorScenario(const Vst3Module& module, const Uid& classId)
{
    std::unique_ptr<HostWindow> parent;
    try {
        parent = std::make_unique<HostWindow>();
    } catch (const std::exception& e) {
        std::printf("skipped: %s\n", e.what());
        return 77;
    }
    // Outside the try block, so a failure to create the instance is not mistaken for a missing
    // display and reaches the caller as an exception.
    editorScenario(module, classId, *parent);
    return failed == 0 ? 0 : 1;
}
