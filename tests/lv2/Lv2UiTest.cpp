// The LV2 UI as a host runs it, with our own host side of the UI extension:
// the library loaded by the path the bundle names, instantiated in a window
// of the host's on a private X display, fed port events, idled, read back
// and dragged with mouse events as the server delivers them. The UI never
// sees the DSP instance.
#include "ProductIdentity.h"
#include "tests/editor/EditorMirror.h"
#include "tests/editor/PrivateDisplay.h"
#include "tests/editor/X11Parent.h"
#include "tests/editor/X11Pixels.h"
#include "tests/lv2/Lv2Host.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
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

// The host's URID map: each URI its position, from 1.
struct UridMap {
    std::vector<std::string> uris;
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*>(handle)->uris;
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return static_cast<LV2_URID>(i + 1);
        uris.push_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }
    LV2_URID operator()(const char* uri) { return map(this, uri); }
};

// What the UI asked of the host.
struct HostLog {
    struct Write {
        uint32_t port;
        float value;
    };
    struct Touch {
        uint32_t port;
        bool grabbed;
    };
    std::vector<Write> writes;
    std::vector<Touch> touches;
    int width = 0;
    int height = 0;
};

class Lv2UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        if (!display || !parent.available())
            GTEST_SKIP() << "no X display";
        library = dlopen(uiBinary().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(entry(1), nullptr);
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idleInterface, nullptr);
    }

    void TearDown() override
    {
        if (ui)
            descriptor->cleanup(ui);
        if (library)
            dlclose(library);
        if (display)
            XCloseDisplay(display);
    }

    // The UI binary the bundle's Turtle names, as a host finds it.
    static std::string uiBinary()
    {
        LilvUIs* uis = lilv_plugin_get_uis(Lv2World::get().plugin(thisProduct.lv2Uri));
        std::string result;
        if (uis && lilv_uis_size(uis) == 1) {
            const LilvUI* only = lilv_uis_get(uis, lilv_uis_begin(uis));
            char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(only)), nullptr);
            result = path ? path : "";
            lilv_free(path);
        }
        lilv_uis_free(uis);
        return result;
    }

    LV2UI_Handle instantiate(bool withParent, const char* plugin = thisProduct.lv2Uri,
                             std::vector<const LV2_Feature*> extra = {})
    {
        parentFeature = {LV2_UI__parent, parent.handle()};
        resize = {&log, [](LV2UI_Feature_Handle h, int w, int hgt) {
                      static_cast<HostLog*>(h)->width = w;
                      static_cast<HostLog*>(h)->height = hgt;
                      return 0;
                  }};
        resizeFeature = {LV2_UI__resize, &resize};
        touch = {&log, [](LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
                     static_cast<HostLog*>(h)->touches.push_back({port, grabbed});
                 }};
        touchFeature = {LV2_UI__touch, &touch};
        idleFeature = {LV2_UI__idleInterface, nullptr};
        std::vector<const LV2_Feature*> features = {&resizeFeature, &touchFeature, &idleFeature};
        if (withParent)
            features.push_back(&parentFeature);
        features.insert(features.end(), extra.begin(), extra.end());
        features.push_back(nullptr);
        auto write = [](LV2UI_Controller c, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
            if (size == sizeof(float) && format == 0)
                static_cast<HostLog*>(c)->writes.push_back({port, *static_cast<const float*>(buffer)});
        };
        widget = nullptr;
        return descriptor->instantiate(descriptor, plugin, BORVANE_LV2_BUNDLE "/", write, &log, &widget,
                                       features.data());
    }

    void portEvent(uint32_t port, float value) { descriptor->port_event(ui, port, sizeof value, 0, &value); }

    void idle(int times = 3)
    {
        for (int i = 0; i < times; ++i) {
            XSync(display, False);
            EXPECT_EQ(idleInterface->idle(ui), 0);
            usleep(1000);
        }
        XSync(display, False);
    }

    std::vector<uint32_t> readBack() { return readX11Pixels(display, reinterpret_cast<uintptr_t>(widget), 512, 256); }

    void mouse(X11Mouse kind, int x, int y)
    {
        parent.sendMouse(reinterpret_cast<uintptr_t>(widget), kind, x, y);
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
        for (const HostLog::Write& w : log.writes)
            if (w.port == port)
                values.push_back(w.value);
        return values;
    }

    Display* display = nullptr;
    X11Parent parent;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Handle ui = nullptr;
    LV2UI_Widget widget = nullptr;
    HostLog log;
    LV2_Feature parentFeature{}, resizeFeature{}, touchFeature{}, idleFeature{};
    LV2UI_Resize resize{};
    LV2UI_Touch touch{};
};

} // namespace

TEST_F(Lv2UiTest, NeedsThePluginAndAParent)
{
    EXPECT_STREQ(descriptor->URI, thisProduct.lv2UiUri);
    EXPECT_EQ(instantiate(true, "urn:someone:else"), nullptr);
    EXPECT_EQ(instantiate(false), nullptr);
    EXPECT_EQ(parent.childCount(), 0);
}

TEST_F(Lv2UiTest, ShowsThePortsAndWritesDragsBackWithTouch)
{
    ui = instantiate(true);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(log.width, 512);
    EXPECT_EQ(log.height, 256);
    ASSERT_EQ(parent.childCount(), 1);
    EXPECT_EQ(parentOf(widget), reinterpret_cast<uintptr_t>(parent.handle()));

    // Port events reach the picture as the same values reach the DSP.
    EditorMirror expected;
    const struct {
        uint32_t port;
        float value;
    } events[] = {{centrePort, 1000.0f}, {gainPort, 12.0f}, {firstControlPort + 7, 4000.0f},
                  {firstControlPort + 10, 1.0f}, {firstControlPort, -3.0f}};
    for (const auto& e : events) {
        portEvent(e.port, e.value);
        float n = 0;
        ASSERT_TRUE(normalizedFromPortValue(static_cast<int32_t>(e.port - firstControlPort), e.value, n));
        expected.setParameter(static_cast<int32_t>(e.port - firstControlPort), n);
    }
    idle();
    const std::vector<uint32_t> at44100 = readBack();
    const long at = firstDifference(at44100, expected.picture());
    EXPECT_EQ(at, -1) << "first difference at (" << at % 512 << ", " << at / 512 << ")";
    // The DSP's sample rate moves the curves.
    portEvent(ratePort, 96000.0f);
    idle();
    EXPECT_NE(readBack(), at44100);
    portEvent(ratePort, 44100.0f);
    idle();
    EXPECT_EQ(readBack(), at44100);
    EXPECT_TRUE(log.writes.empty());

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
        for (const HostLog::Touch& t : log.touches)
            if (t.port == port)
                grabs.push_back(t.grabbed);
        EXPECT_EQ(grabs, (std::vector<bool>{true, false})) << port;
    }
    // The host's echo of a written value changes nothing.
    const std::vector<uint32_t> dragged = readBack();
    portEvent(gainPort, gains.back());
    idle();
    EXPECT_EQ(readBack(), dragged);

    descriptor->cleanup(ui);
    ui = nullptr;
    XSync(display, False);
    EXPECT_EQ(parent.childCount(), 0);
}

TEST_F(Lv2UiTest, TakesTheHostsScaleAndResizesBothWays)
{
    UridMap uris;
    LV2_URID_Map map{&uris, UridMap::map};
    const LV2_Feature mapFeature{LV2_URID__map, &map};
    float scale = 1.5f;
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, uris(LV2_UI__scaleFactor), sizeof scale, uris(LV2_ATOM__Float), &scale},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    ui = instantiate(true, thisProduct.lv2Uri, {&mapFeature, &optionsFeature});
    ASSERT_NE(ui, nullptr);
    const uintptr_t window = reinterpret_cast<uintptr_t>(widget);
    EXPECT_EQ(log.width, 768) << "the host hears the size of its scale";
    EXPECT_EQ(log.height, 384);
    EXPECT_EQ(parent.windowSize(window), (std::pair<int, int>{768, 384}));

    // The host gives a size through the UI's resize interface.
    const auto* resizeInterface = static_cast<const LV2UI_Resize*>(descriptor->extension_data(LV2_UI__resize));
    ASSERT_NE(resizeInterface, nullptr);
    EXPECT_EQ(resizeInterface->ui_resize(ui, 1000, 600), 0);
    idle();
    EXPECT_EQ(parent.windowSize(window), (std::pair<int, int>{1000, 500}));

    // A new scale through the options interface: the UI takes its size and
    // tells the host.
    const auto* optionsInterface =
        static_cast<const LV2_Options_Interface*>(descriptor->extension_data(LV2_OPTIONS__interface));
    ASSERT_NE(optionsInterface, nullptr);
    scale = 1.0f;
    EXPECT_EQ(optionsInterface->set(ui, options), static_cast<uint32_t>(LV2_OPTIONS_SUCCESS));
    idle();
    EXPECT_EQ(log.width, 512);
    EXPECT_EQ(log.height, 256);
    EXPECT_EQ(parent.windowSize(window), (std::pair<int, int>{512, 256}));
    const LV2_Options_Option unknown[] = {{LV2_OPTIONS_INSTANCE, 0, uris("urn:other"), 0, 0, nullptr},
                                          {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    EXPECT_EQ(optionsInterface->set(ui, unknown), static_cast<uint32_t>(LV2_OPTIONS_ERR_BAD_KEY));

    // The host resizes the widget's window itself: the picture takes the
    // largest size of its shape within, black below.
    parent.resizeWindow(window, 560, 300);
    idle();
    const std::vector<uint32_t> shown = readX11Pixels(display, window, 560, 300);
    ASSERT_EQ(shown.size(), 560u * 300u);
    EXPECT_EQ(shown[560 * 295 + 100], 0u);
    EXPECT_NE(shown[560 * 139 + 5], 0u) << "the 0 dB row at the new height is drawn";
}
