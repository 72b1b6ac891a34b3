// The equaliser's LV2 UI: the editor of the VST 2 form on a UI-side mirror
// of the plug-in's parameters. The mirror is a Borvane that never processes
// audio: port events set its parameters the way the DSP sets its own, so its
// bands design the targets the editor draws; the editor's edits go back to
// the host as port writes, with touch around each drag. The UI never reaches
// the DSP instance, so hosts may run the two apart.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <vector>

#include "equaliser/Borvane.h"
#include "gui/BorvaneGui.h"
#include "lv2/ControlPorts.h"
#include "platform/EditSink.h"
#include "platform/EditorSession.h"

class BorvaneLv2Ui final : private EditSink {
public:
    // Opens the editor in the parent window; std::runtime_error when the
    // host gives no parent or no window can be made there.
    BorvaneLv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_Feature* const* features);
    ~BorvaneLv2Ui();
    BorvaneLv2Ui(const BorvaneLv2Ui&) = delete;
    BorvaneLv2Ui& operator=(const BorvaneLv2Ui&) = delete;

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

    Borvane mirror;
    BorvaneGui gui;
    EditorSession session;
    const std::vector<ControlPort> ports;
    // The value the UI last wrote to each port: the host's echo of it is not
    // applied again, since the mirror already holds the exact value.
    std::vector<float> written;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* hostTouch = nullptr;
};
