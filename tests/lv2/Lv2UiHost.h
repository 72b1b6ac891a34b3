// The host side of the LV2 UI extension: a plug-in's X11 UI found as hosts
// find it (the ui:binary its Turtle names), its library loaded by that path,
// and instances of it in a window of the host's with the features hosts
// offer, fed port events and idled. What the UI asked of the host is kept.
// Plain types, so that tests including Xlib can use it.
#pragma once

#include <lilv/lilv.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <string>
#include <vector>

class Lv2UiLibrary {
public:
    // The plug-in's X11 UI; throws std::runtime_error when it has none, its
    // library does not load or holds no descriptor of the UI's URI.
    explicit Lv2UiLibrary(const LilvPlugin* plugin);
    ~Lv2UiLibrary();
    Lv2UiLibrary(const Lv2UiLibrary&) = delete;
    Lv2UiLibrary& operator=(const Lv2UiLibrary&) = delete;

    // Whether the plug-in names an X11 UI at all.
    static bool exists(const LilvPlugin* plugin);

    const LV2UI_Descriptor& descriptor() const { return *uiDescriptor; }
    const std::string& pluginUri() const { return plugin; }
    const std::string& bundlePath() const { return bundle; }
    const std::string& binaryPath() const { return binary; }
    // The features the UI's Turtle requires.
    const std::vector<std::string>& requiredFeatures() const { return required; }

private:
    std::string plugin;
    std::string bundle;
    std::string binary;
    std::vector<std::string> required;
    void* library = nullptr;
    const LV2UI_Descriptor* uiDescriptor = nullptr;
};

// One UI instance. The host offers ui:parent (when a parent is given),
// ui:idleInterface, ui:resize, ui:touch and the lilv world's urid:map, and
// any further features the caller passes.
class Lv2Ui {
public:
    // Instantiated at once; ok() says whether the UI accepted. pluginUri
    // overrides the library's plug-in, to see the UI refuse another's.
    Lv2Ui(const Lv2UiLibrary& library, void* parent, std::vector<const LV2_Feature*> extra = {},
          const char* pluginUri = nullptr);
    // cleanup, which takes the UI's window away.
    ~Lv2Ui();
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    // Whether the host meets every feature the UI requires, with a parent.
    static bool canMeet(const Lv2UiLibrary& library);

    bool ok() const { return uiHandle != nullptr; }
    LV2UI_Handle handle() const { return uiHandle; }
    LV2UI_Widget widget() const { return uiWidget; }
    // A float port value, as hosts send control ports.
    void portEvent(uint32_t port, float value);
    // The idle interface's call: 0 while the UI stays open; 1 without one.
    int idle();
    // The UI's extension data for the URI, or null.
    const void* extension(const char* uri) const;

    // What the UI asked of the host, in order.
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
    // The last size the UI asked for through ui:resize; 0 before.
    int width = 0;
    int height = 0;

private:
    const LV2UI_Descriptor& descriptor;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Handle uiHandle = nullptr;
    LV2UI_Widget uiWidget = nullptr;
    LV2UI_Resize resize{};
    LV2UI_Touch touch{};
};
