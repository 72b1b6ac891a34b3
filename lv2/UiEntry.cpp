// The UI library's entry: the descriptor of the product's X11 UI and its
// idle interface.
#include "ProductIdentity.h"
#include "instance/EntryGuard.h"
#include "lv2/MusicPluginLv2Ui.h"

#include <lv2/ui/ui.h>

#include <cstring>

namespace {

MusicPluginLv2Ui* ui(LV2UI_Handle handle) { return static_cast<MusicPluginLv2Ui*>(handle); }

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) noexcept
{
    if (!pluginUri || std::strcmp(pluginUri, thisProduct.lv2Uri) != 0 || !write || !widget)
        return nullptr;
    try {
        auto* instance = new MusicPluginLv2Ui(write, controller, features);
        *widget = instance->widget();
        return instance;
    } catch (...) {
        return nullptr;
    }
}

void cleanup(LV2UI_Handle handle) noexcept { delete ui(handle); }

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) noexcept
{
    EntryGuard::call([&] { ui(handle)->portEvent(port, size, format, buffer); });
}

int idle(LV2UI_Handle handle) noexcept
{
    return EntryGuard::call(1, [&] { return ui(handle)->idle(); });
}

const LV2UI_Idle_Interface idleInterface = {idle};

const void* extensionData(const char* uri) noexcept
{
    if (uri && std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    return nullptr;
}

const LV2UI_Descriptor descriptor = {thisProduct.lv2UiUri, instantiate, cleanup, portEvent, extensionData};

} // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}
