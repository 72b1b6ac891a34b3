// A product's LV2 UI: its editor (makeEditor) on a UI-side mirror of the
// plug-in (makePlugin) that never processes audio. Port events set the
// mirror's parameters the way the DSP sets its own, so the editor shows what
// the DSP computes; the editor's edits go back to the host as port writes,
// with touch around each drag. The UI never reaches the DSP instance, so
// hosts may run the two apart.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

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

private:
    void beginEdit(int32_t parameterIndex) override;
    void performEdit(int32_t parameterIndex, float normalizedValue) override;
    void endEdit(int32_t parameterIndex) override;
    void touch(int32_t parameterIndex, bool grabbed);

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
};
