// The UI library's entry: the descriptor of the product's X11 UI, its idle
// interface, its resize interface and its options interface (ui:scaleFactor).
#include "ProductIdentity.h"
#include "instance/EntryGuard.h"
#include "lv2/MusicPluginLv2Ui.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstring>

namespace {

// Valid only for handles that instantiate returned, since the cast checks nothing.
MusicPluginLv2Ui* ui(LV2UI_Handle handle) { return static_cast<MusicPluginLv2Ui*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) noexcept
{
    // The URI must match exactly, and without a write function edits could not leave the editor,
    // so both are checked before anything is built.
    if (!pluginUri || std::strcmp(pluginUri, thisProduct.lv2Uri) != 0 || !write || !widget)
        return nullptr;
    try {
        // If the constructor throws, new releases the memory and widget stays unset.
        auto* instance = new MusicPluginLv2Ui(write, controller, features);
        *widget = instance->widget();
        return instance;
    } catch (...) {
        // The caller is a C interface, which learns of failure from a null handle.
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) noexcept { delete ui(handle); }

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) noexcept
{
    // The function is noexcept, so an exception escaping the guarded call would end the process.
    EntryGuard::call([&] { ui(handle)->portEvent(port, size, format, buffer); });
}

int idle(LV2UI_Handle handle) noexcept
{
    return EntryGuard::call(1, [&] { return ui(handle)->idle(); });
}

const LV2UI_Idle_Interface idleInterface = {idle};

// The host tells the UI its size: the handle is the UI's.
int resizedByHost(LV2UI_Feature_Handle handle, int width, int height) noexcept
{
    if (!handle)
        return 1;
    return EntryGuard::call(1, [&] { return ui(handle)->resizedByHost(width, height); });
}

// One constant serves every UI, so it holds no handle; the host passes the UI's own handle with
// each call.
const LV2UI_Resize resizeInterface = {nullptr, resizedByHost};

// Options can be set but not read back.
uint32_t getOptions(LV2_Handle, LV2_Options_Option*) noexcept
{
    return LV2_OPTIONS_ERR_UNKNOWN;
}

uint32_t setOptions(LV2_Handle handle, const LV2_Options_Option* options) noexcept
{
    const auto unknown = static_cast<uint32_t>(LV2_OPTIONS_ERR_UNKNOWN);
    if (!handle)
        return unknown;
    return EntryGuard::call(unknown, [&] { return ui(handle)->setOptions(options); });
}

const LV2_Options_Interface optionsInterface = {getOptions, setOptions};

// Returns pointers to constants with static lifetime, so they stay valid after any one UI is gone.
// Null tells the host that an interface is not supported.
const void* extensionData(const char* uri) noexcept
{
    if (!uri)
        return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    if (std::strcmp(uri, LV2_UI__resize) == 0)
        return &resizeInterface;
    if (std::strcmp(uri, LV2_OPTIONS__interface) == 0)
        return &optionsInterface;
    return nullptr;
}

const LV2UI_Descriptor descriptor = {thisProduct.lv2UiUri, instantiate, cleanup, portEvent, extensionData};

} // namespace

// Hosts count up from 0 until they get null, so this library announces exactly one UI.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}
