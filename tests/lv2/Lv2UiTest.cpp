// The LV2 UI as a host runs it (tests/lv2/Lv2UiHost), in a window of the
// host's on a private X display: what only LV2 has. Port events reach the
// picture, the UI's writes come with touches, the host's scale and sizes
// both ways; the UI never sees the DSP instance. Opening, closing and drags
// reaching the host run for every format in the host scenarios.
#include "ProductIdentity.h"
#include "tests/editor/EditorMirror.h"
#include "tests/editor/PrivateDisplay.h"
#include "tests/editor/X11Parent.h"
#include "tests/editor/X11Pixels.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/lv2/Lv2UiHost.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

::testing::Environment* const privateDisplay = ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

// Port indices (lv2/ControlPorts.h holds them, but its framework headers
// clash with Xlib's names).
constexpr uint32_t firstControlPort = 4;
constexpr uint32_t centrePort = firstControlPort + 1; // A:center freq
constexpr uint32_t gainPort = firstControlPort + 2;   // A:gain
constexpr uint32_t ratePort = firstControlPort + 31;  // the sample rate

class Lv2UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (!display || !parent.available())
            GTEST_SKIP() << "no X display";
        library = std::make_unique<Lv2UiLibrary>(Lv2World::get().plugin(thisProduct.lv2Uri));
    }

    void TearDown() override
    {
        ui.reset();
        if (display)
            XCloseDisplay(display);
    }

    const LV2UI_Descriptor& descriptor() const { return library->descriptor(); }

    void open(std::vector<const LV2_Feature*> extra = {})
    {
        ui = std::make_unique<Lv2Ui>(*library, parent.handle(), std::move(extra));
        ASSERT_TRUE(ui->ok());
    }

    void idle(int times = 3)
    {
        for (int i = 0; i < times; ++i) {
            XSync(display, False);
            EXPECT_EQ(ui->idle(), 0);
            usleep(1000);
        }
        XSync(display, False);
    }

    uintptr_t widget() const { return reinterpret_cast<uintptr_t>(ui->widget()); }
    std::vector<uint32_t> readBack() { return readX11Pixels(display, widget(), 512, 256); }

    void mouse(X11Mouse kind, int x, int y)
    {
        parent.sendMouse(widget(), kind, x, y);
        idle(2);
    }

    // The window the widget's X11 parent is.
    uintptr_t parentOf(LV2UI_Widget child)
    {
        Window root = 0, up = 0;
        Window* list = nullptr;
        unsigned count = 0;
        XQueryTree(display, reinterpret_cast<Window>(child), &root, &up, &list, &count);
        if (list)
            XFree(list);
        return up;
    }

    std::vector<float> writesTo(uint32_t port) const
    {
        std::vector<float> values;
        for (const Lv2Ui::Write& w : ui->writes)
            if (w.port == port)
                values.push_back(w.value);
        return values;
    }

    Display* display = nullptr;
    X11Parent parent;
    std::unique_ptr<Lv2UiLibrary> library;
    std::unique_ptr<Lv2Ui> ui;
};

} // namespace

TEST_F(Lv2UiTest, NeedsThePluginAndAParent)
{
    EXPECT_STREQ(descriptor().URI, thisProduct.lv2UiUri);
    // One UI in the library, with the idle interface its Turtle requires.
    void* loaded = dlopen(library->binaryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr);
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(loaded, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(1), nullptr);
    dlclose(loaded);
    EXPECT_NE(descriptor().extension_data(LV2_UI__idleInterface), nullptr);
    EXPECT_TRUE(Lv2Ui::canMeet(*library));

    EXPECT_FALSE(Lv2Ui(*library, parent.handle(), {}, "urn:someone:else").ok());
    EXPECT_FALSE(Lv2Ui(*library, nullptr).ok());
    EXPECT_EQ(parent.childCount(), 0);
}

TEST_F(Lv2UiTest, ShowsThePortsAndWritesDragsBackWithTouch)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(ui->width, 512);
    EXPECT_EQ(ui->height, 256);
    ASSERT_EQ(parent.childCount(), 1);
    EXPECT_EQ(parentOf(ui->widget()), reinterpret_cast<uintptr_t>(parent.handle()));

    // Port events reach the picture as the same values reach the DSP.
    EditorMirror expected;
    const struct {
        uint32_t port;
        float value;
    } events[] = {{centrePort, 1000.0f}, {gainPort, 12.0f}, {firstControlPort + 7, 4000.0f},
                  {firstControlPort + 10, 1.0f}, {firstControlPort, -3.0f}};
    for (const auto& e : events) {
        ui->portEvent(e.port, e.value);
        float n = 0;
        ASSERT_TRUE(normalizedFromPortValue(static_cast<int32_t>(e.port - firstControlPort), e.value, n));
        expected.setParameter(static_cast<int32_t>(e.port - firstControlPort), n);
    }
    idle();
    const std::vector<uint32_t> at44100 = readBack();
    const long at = firstDifference(at44100, expected.picture());
    EXPECT_EQ(at, -1) << "first difference at (" << at % 512 << ", " << at / 512 << ")";
    // The DSP's sample rate moves the curves.
    ui->portEvent(ratePort, 96000.0f);
    idle();
    EXPECT_NE(readBack(), at44100);
    ui->portEvent(ratePort, 44100.0f);
    idle();
    EXPECT_EQ(readBack(), at44100);
    EXPECT_TRUE(ui->writes.empty());

    // Band A's gain handle sits at 1 kHz (column 289) and +12 dB (row 42):
    // drag it down to 0 dB (row 127).
    mouse(X11Mouse::press, 289, 42);
    mouse(X11Mouse::move, 289, 100);
    mouse(X11Mouse::move, 289, 127);
    mouse(X11Mouse::release, 289, 127);

    const std::vector<float> gains = writesTo(gainPort);
    ASSERT_GE(gains.size(), 2u);
    EXPECT_NEAR(gains.back(), 18.0 - 36.0 * 127.0 / 255.0, 0.01);
    const std::vector<float> centres = writesTo(centrePort);
    ASSERT_FALSE(centres.empty());
    EXPECT_NEAR(centres.back(), 1000.0, 20.0);
    // Each moved port was touched before its first write and released after.
    for (uint32_t port : {centrePort, gainPort}) {
        std::vector<bool> grabs;
        for (const Lv2Ui::Touch& t : ui->touches)
            if (t.port == port)
                grabs.push_back(t.grabbed);
        EXPECT_EQ(grabs, (std::vector<bool>{true, false})) << port;
    }
    // The host's echo of a written value changes nothing.
    const std::vector<uint32_t> dragged = readBack();
    ui->portEvent(gainPort, gains.back());
    idle();
    EXPECT_EQ(readBack(), dragged);
}

TEST_F(Lv2UiTest, TakesTheHostsScaleAndResizesBothWays)
{
    // Option keys in the map the host offers the UI.
    Lv2World& uris = Lv2World::get();
    float scale = 1.5f;
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, uris.map(LV2_UI__scaleFactor), sizeof scale, uris.map(LV2_ATOM__Float), &scale},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    ASSERT_NO_FATAL_FAILURE(open({&optionsFeature}));
    const uintptr_t window = widget();
    EXPECT_EQ(ui->width, 768) << "the host hears the size of its scale";
    EXPECT_EQ(ui->height, 384);
    EXPECT_EQ(parent.windowSize(window), (std::pair<int, int>{768, 384}));

    // The host gives a size through the UI's resize interface.
    const auto* resizeInterface = static_cast<const LV2UI_Resize*>(ui->extension(LV2_UI__resize));
    ASSERT_NE(resizeInterface, nullptr);
    EXPECT_EQ(resizeInterface->ui_resize(ui->handle(), 1000, 600), 0);
    idle();
    EXPECT_EQ(parent.windowSize(window), (std::pair<int, int>{1000, 500}));

    // A new scale through the options interface: the UI takes its size and
    // tells the host.
    const auto* optionsInterface =
        static_cast<const LV2_Options_Interface*>(ui->extension(LV2_OPTIONS__interface));
    ASSERT_NE(optionsInterface, nullptr);
    scale = 1.0f;
    EXPECT_EQ(optionsInterface->set(ui->handle(), options), static_cast<uint32_t>(LV2_OPTIONS_SUCCESS));
    idle();
    EXPECT_EQ(ui->width, 512);
    EXPECT_EQ(ui->height, 256);
    EXPECT_EQ(parent.windowSize(window), (std::pair<int, int>{512, 256}));
    const LV2_Options_Option unknown[] = {{LV2_OPTIONS_INSTANCE, 0, uris.map("urn:other"), 0, 0, nullptr},
                                          {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    EXPECT_EQ(optionsInterface->set(ui->handle(), unknown), static_cast<uint32_t>(LV2_OPTIONS_ERR_BAD_KEY));

    // The host resizes the widget's window itself: the picture takes the
    // largest size of its shape within, black below.
    parent.resizeWindow(window, 560, 300);
    idle();
    const std::vector<uint32_t> shown = readX11Pixels(display, window, 560, 300);
    ASSERT_EQ(shown.size(), 560u * 300u);
    EXPECT_EQ(shown[560 * 295 + 100], 0u);
    EXPECT_NE(shown[560 * 139 + 5], 0u) << "the 0 dB row at the new height is drawn";
}
