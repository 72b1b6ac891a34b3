#include "lv2/MusicPluginLv2Adaptor.h"
#include "lv2/Features.h"

#include "instance/RealtimeScope.h"

#include "framework/MusicPlugin.h"

#include <lv2/atom/atom.h>

#include <algorithm>

namespace {

// A negative channel count becomes 0; cast directly, -1 would ask for a vector of enormous size.
size_t count(int32_t n) { return static_cast<size_t>(std::max(n, 0)); }

} // namespace

MusicPluginLv2Adaptor::MusicPluginLv2Adaptor(std::unique_ptr<MusicPlugin> plugin, double sampleRate,
                                             const std::string& stateKey, const LV2_Feature* const* features)
    : instance(std::move(plugin)), ports(describeControlPorts(instance.getPlugin().getParameters())),
      inputs(count(instance.getPlugin().getNumInputs()), nullptr),
      outputs(count(instance.getPlugin().getNumOutputs()), nullptr),
      inputSlice(inputs.size(), nullptr), outputSlice(outputs.size(), nullptr), controls(ports.size(), nullptr),
      seen(ports.size())
{
    instance.getPlugin().getSampleRate().setValue(sampleRate);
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
    // The extra port is the sample rate output, which follows the last control port.
    return firstControlPort + static_cast<uint32_t>(ports.size()) + 1;
}

void MusicPluginLv2Adaptor::connectPort(uint32_t port, void* data) noexcept
{
    if (port < firstAudioOutput) {
        if (port - firstAudioInput < inputs.size())
            inputs[port - firstAudioInput] = static_cast<const float*>(data);
    } else if (port < firstControlPort) {
        // An index within the audio range but beyond the plug-in's channel count is dropped, so
        // the vectors are not written out of bounds.
        if (port - firstAudioOutput < outputs.size())
            outputs[port - firstAudioOutput] = static_cast<float*>(data);
    } else if (port - firstControlPort < controls.size()) {
        controls[port - firstControlPort] = static_cast<const float*>(data);
    } else if (port - firstControlPort == controls.size()) {
        sampleRateOutput = static_cast<float*>(data);
    }
}

void MusicPluginLv2Adaptor::activate() noexcept { guard.enter(Stage::active); }

void MusicPluginLv2Adaptor::deactivate() noexcept
{
    guard.callIn(Stage::active, [this] {
        MutexLock lock(instance.getMutex());
        guard.enter(Stage::initialised);
        instance.getPlugin().suspend();
    });
}

void MusicPluginLv2Adaptor::applyChangedPorts()
{
    ParameterList& parameters = instance.getPlugin().getParameters();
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
    // Only between activate and deactivate.
    if (!guard.in(Stage::active))
        return;
    const RealtimeScope realtime;
    const AudioLock lock(instance.getMutex());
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
                instance.getPlugin().process(inputSlice.data(), outputSlice.data(), n);
            }
        }
        if (sampleRateOutput)
            *sampleRateOutput = static_cast<float>(instance.getPlugin().getSampleRate().getValue());
    } catch (...) {
        // Nothing in the path throws for values the ports can carry; should
        // it, the host's audio thread must not see it.
    }
}

void MusicPluginLv2Adaptor::takePortsAsApplied()
{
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
    return EntryGuard::call(LV2_STATE_ERR_UNKNOWN, [&] {
        const std::string text = instance.captureBank();
        return store(handle, stateKey, text.c_str(), text.size() + 1, atomString,
                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    });
}

LV2_State_Status MusicPluginLv2Adaptor::restore(LV2_State_Retrieve_Function retrieve,
                                                LV2_State_Handle handle) noexcept
{
    if (!stateKey || !retrieve)
        return LV2_STATE_ERR_NO_FEATURE;
    return EntryGuard::call(LV2_STATE_ERR_UNKNOWN, [&] {
        size_t size = 0;
        uint32_t type = 0;
        uint32_t flags = 0;
        const void* data = retrieve(handle, stateKey, &size, &type, &flags);
        if (!data) {
            // LV2's own rule: a missing state property resets the instance.
            MutexLock lock(instance.getMutex());
            instance.restoreDefaults();
            takePortsAsApplied();
            return LV2_STATE_SUCCESS;
        }
        if (type != atomString && type != atomChunk)
            return LV2_STATE_ERR_BAD_TYPE;
        // Parsed without the lock; the exchange and the ports' new standing
        // hold it together, so that no run sees one without the other.
        const char* bytes = static_cast<const char*>(data);
        const char* end = std::find(bytes, bytes + size, '\0');
        std::optional<std::vector<Preset>> bank = PluginInstance::parseBank(std::string(bytes, end));
        if (!bank)
            return LV2_STATE_ERR_UNKNOWN;
        MutexLock lock(instance.getMutex());
        instance.restoreBankLocked(std::move(*bank), 0);
        takePortsAsApplied();
        return LV2_STATE_SUCCESS;
    });
}
