// A product's LV2 UI: its editor (makeEditor) on a UI-side mirror of the
// plug-in (makePlugin) that never processes audio. Port events set the
// mirror's parameters the way the DSP sets its own, so the editor shows what
// the DSP computes; the editor's edits go back to the host as port writes,
// with touch around each drag. The UI never reaches the DSP instance, so
// hosts may run the two apart.
//
// Size: the host's ui:scaleFactor option (at instantiation, or later through
// the options interface) wins over the window system's scale; the host's
// resize feature hears the UI's size, and the UI's own resize interface, or
// a resize of its window, gives it another.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "instance/EditPath.h"
#include "lv2/ControlPorts.h"
#include "platform/EditSink.h"
#include "platform/EditorSession.h"

class MusicPlugin;
class MusicPluginGui;

class MusicPluginLv2Ui final : private EditSink {
public:
    // Opens the editor in the parent window; std::runtime_error when the
    // product has no editor, the host gives no parent or no window can be
    // made there.
    MusicPluginLv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_Feature* const* features);
    ~MusicPluginLv2Ui();
    MusicPluginLv2Ui(const MusicPluginLv2Ui&) = delete;
    MusicPluginLv2Ui& operator=(const MusicPluginLv2Ui&) = delete;

    LV2UI_Widget widget() const;
    // A control port's value (format 0); other formats and ports are ignored.
    void portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    // The window's events and a frame when one is due; non-zero once the
    // host has destroyed the window.
    int idle();
    // The host gives the UI width x height (the UI's resize interface); it
    // takes the largest size of its shape within. 0: done.
    int resizedByHost(int width, int height);
    // The options interface: ui:scaleFactor (a float) is taken, others are
    // not known.
    uint32_t setOptions(const LV2_Options_Option* options);

private:
    void beginEdit(int32_t parameterIndex) override;
    void performEdit(int32_t parameterIndex, float normalizedValue) override;
    void endEdit(int32_t parameterIndex) override;
    void requestResize(int width, int height) override;
    void touch(int32_t parameterIndex, bool grabbed);
    // The scale among the options; false when they hold none.
    bool takeScale(const LV2_Options_Option* options);

    const std::unique_ptr<MusicPlugin> mirror;
    // Through the host; only the UI's thread touches the mirror.
    const EditPath path;
    const std::unique_ptr<MusicPluginGui> gui;
    EditorSession session;
    const std::vector<ControlPort> ports;
    // The value the UI last wrote to each port: the host's echo of it is not
    // applied again, since the mirror already holds the exact value.
    std::vector<float> written;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* hostTouch = nullptr;
    const LV2UI_Resize* hostResize = nullptr;
    // 0 without the host's URID map.
    LV2_URID scaleFactorUrid = 0;
    LV2_URID floatUrid = 0;
};
