// The DSP library's entry: the descriptor by which hosts create instances of
// the product it is built for.
#include "ProductIdentity.h"
#include "framework/MusicPlugin.h"
#include "instance/ProductFactory.h"
#include "lv2/MusicPluginLv2Adaptor.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>
#include <memory>

namespace {

// The handle is the pointer that instantiate returned, so the cast back to the same type is exact.
MusicPluginLv2Adaptor* adaptor(LV2_Handle instance) { return static_cast<MusicPluginLv2Adaptor*>(instance); }

// The host owns the new adaptor through the handle until it calls cleanup. The bundle path and the
// descriptor are not needed.
LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features) noexcept
{
    // No exception may cross into the host's C code; a null handle is how LV2 reports that no
    // instance was made.
    try {
        return new MusicPluginLv2Adaptor(makePlugin(), sampleRate, thisProduct.lv2StateUri, features);
    } catch (...) {
        // A sample rate the plug-in cannot take, or no memory.
        return nullptr;
    }
}

void connectPort(LV2_Handle instance, uint32_t port, void* data) noexcept { adaptor(instance)->connectPort(port, data); }
void activate(LV2_Handle instance) noexcept { adaptor(instance)->activate(); }
void run(LV2_Handle instance, uint32_t frames) noexcept { adaptor(instance)->run(frames); }
void deactivate(LV2_Handle instance) noexcept { adaptor(instance)->deactivate(); }
// Ends the ownership that instantiate gave to the host; the handle is invalid afterwards.
void cleanup(LV2_Handle instance) noexcept { delete adaptor(instance); }

// The host's flags and features are dropped: the adaptor needs just the callback and its handle.
LV2_State_Status save(LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                      const LV2_Feature* const*) noexcept
{
    return adaptor(instance)->save(store, handle);
}

LV2_State_Status restore(LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t,
                         const LV2_Feature* const*) noexcept
{
    return adaptor(instance)->restore(retrieve, handle);
}

const LV2_State_Interface stateInterface = {save, restore};

// The table returned is static, so the host may keep the pointer while the library is loaded.
const void* extensionData(const char* uri) noexcept
{
    if (uri && std::strcmp(uri, LV2_STATE__interface) == 0)
        return &stateInterface;
    return nullptr;
}

const LV2_Descriptor descriptor = {thisProduct.lv2Uri, instantiate, connectPort, activate, run,
                                   deactivate,         cleanup,     extensionData};

} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    // Hosts ask for index 0, 1 and so on until they get null, so this announces exactly one
    // plug-in.
    return index == 0 ? &descriptor : nullptr;
}
