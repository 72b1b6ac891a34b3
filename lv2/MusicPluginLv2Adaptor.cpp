#include "lv2/MusicPluginLv2Adaptor.h"
#include "lv2/Features.h"

#include "framework/MusicPlugin.h"
#include "framework/PresetText.h"

#include <lv2/atom/atom.h>

#include <algorithm>

namespace {

size_t count(int32_t n) { return static_cast<size_t>(std::max(n, 0)); }

} // namespace

MusicPluginLv2Adaptor::MusicPluginLv2Adaptor(std::unique_ptr<MusicPlugin> plugin, double sampleRate,
                                             const std::string& stateKey, const LV2_Feature* const* features)
    : plugin(std::move(plugin)), ports(describeControlPorts(this->plugin->getParameters())),
      inputs(count(this->plugin->getNumInputs()), nullptr), outputs(count(this->plugin->getNumOutputs()), nullptr),
      inputSlice(inputs.size(), nullptr), outputSlice(outputs.size(), nullptr), controls(ports.size(), nullptr),
      seen(ports.size())
{
    this->plugin->getSampleRate().setValue(sampleRate);
    // Ports still at their defaults leave the plug-in exactly at its own.
    for (size_t i = 0; i < ports.size(); ++i)
        seen[i] = ports[i].defaultValue;
    if (const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map)); map && map->map) {
        this->stateKey = map->map(map->handle, stateKey.c_str());
        atomString = map->map(map->handle, LV2_ATOM__String);
        atomChunk = map->map(map->handle, LV2_ATOM__Chunk);
    }
}

MusicPluginLv2Adaptor::~MusicPluginLv2Adaptor() = default;

uint32_t MusicPluginLv2Adaptor::getNumPorts() const
{
    return firstControlPort + static_cast<uint32_t>(ports.size()) + 1;
}

void MusicPluginLv2Adaptor::connectPort(uint32_t port, void* data) noexcept
{
    if (port < firstAudioOutput) {
        if (port - firstAudioInput < inputs.size())
            inputs[port - firstAudioInput] = static_cast<const float*>(data);
    } else if (port < firstControlPort) {
        if (port - firstAudioOutput < outputs.size())
            outputs[port - firstAudioOutput] = static_cast<float*>(data);
    } else if (port - firstControlPort < controls.size()) {
        controls[port - firstControlPort] = static_cast<const float*>(data);
    } else if (port - firstControlPort == controls.size()) {
        sampleRateOutput = static_cast<float*>(data);
    }
}

void MusicPluginLv2Adaptor::activate() noexcept {}

void MusicPluginLv2Adaptor::deactivate() noexcept
{
    MutexLock lock(mutex);
    plugin->suspend();
}

void MusicPluginLv2Adaptor::applyChangedPorts()
{
    ParameterList& parameters = plugin->getParameters();
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!controls[i])
            continue;
        const float value = *controls[i];
        if (value == seen[i])
            continue;
        seen[i] = value;
        float normalized = 0.0f;
        if (ports[i].normalizedFromPort(value, normalized))
            parameters.setNormalized(static_cast<int32_t>(i), normalized);
    }
}

void MusicPluginLv2Adaptor::run(uint32_t frames) noexcept
{
    MutexLock lock(mutex);
    try {
        applyChangedPorts();
        const bool connected = std::none_of(inputs.begin(), inputs.end(), [](const float* p) { return !p; })
            && std::none_of(outputs.begin(), outputs.end(), [](float* p) { return !p; });
        if (connected && frames > 0) {
            // The plug-in counts frames in 32-bit signed integers.
            constexpr uint32_t largest = 1u << 30;
            for (uint32_t done = 0; done < frames; done += largest) {
                const int32_t n = static_cast<int32_t>(std::min(largest, frames - done));
                for (size_t c = 0; c < inputs.size(); ++c)
                    inputSlice[c] = inputs[c] + done;
                for (size_t c = 0; c < outputs.size(); ++c)
                    outputSlice[c] = outputs[c] + done;
                plugin->process(inputSlice.data(), outputSlice.data(), n);
            }
        }
        if (sampleRateOutput)
            *sampleRateOutput = static_cast<float>(plugin->getSampleRate().getValue());
    } catch (...) {
        // Nothing in the path throws for values the ports can carry; should
        // it, the host's audio thread must not see it.
    }
}

void MusicPluginLv2Adaptor::loadCurrentProgram()
{
    plugin->getParameters().loadValues(plugin->getPresets()[currentProgram]);
    // The loaded values stand against the ports as they are now. Hosts set
    // ports after a restore (lilv's own restore does, and jalv applies its
    // command line then) and connect some only later: those count at the
    // next run, as any change does.
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i])
            seen[i] = *controls[i];
}

LV2_State_Status MusicPluginLv2Adaptor::save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept
{
    if (!stateKey || !store)
        return LV2_STATE_ERR_NO_FEATURE;
    try {
        std::vector<Preset> bank;
        {
            MutexLock lock(mutex);
            std::vector<Preset>& presets = plugin->getPresets();
            plugin->getParameters().storeValues(presets[currentProgram]);
            bank = presets;
        }
        const std::string text = bankToText(bank);
        return store(handle, stateKey, text.c_str(), text.size() + 1, atomString,
                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status MusicPluginLv2Adaptor::restore(LV2_State_Retrieve_Function retrieve,
                                                LV2_State_Handle handle) noexcept
{
    if (!stateKey || !retrieve)
        return LV2_STATE_ERR_NO_FEATURE;
    try {
        size_t size = 0;
        uint32_t type = 0;
        uint32_t flags = 0;
        const void* data = retrieve(handle, stateKey, &size, &type, &flags);
        MutexLock lock(mutex);
        std::vector<Preset>& presets = plugin->getPresets();
        if (!data) {
            // The host resets the instance with empty state.
            presets.assign(1, Preset{"Default", {}});
            currentProgram = 0;
            loadCurrentProgram();
            return LV2_STATE_SUCCESS;
        }
        if (type != atomString && type != atomChunk)
            return LV2_STATE_ERR_BAD_TYPE;
        const char* bytes = static_cast<const char*>(data);
        const std::string text(bytes, static_cast<size_t>(std::find(bytes, bytes + size, '\0') - bytes));
        std::vector<Preset> bank = presets;
        readBank(bank, text);
        presets = std::move(bank);
        loadCurrentProgram();
        return LV2_STATE_SUCCESS;
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}
