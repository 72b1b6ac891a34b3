// Turns a host-independent MusicPlugin into an LV2 plug-in instance: audio
// and control ports, the bank as state, activate and deactivate. Control
// ports reach the plug-in as the normalised values a VST 2 host would set.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "instance/EntryGuard.h"
#include "instance/PluginInstance.h"
#include "lv2/ControlPorts.h"

class MusicPlugin;

class MusicPluginLv2Adaptor {
public:
    // The sample rate must lie within the plug-in's sampleRate range
    // (std::out_of_range otherwise). Without urid:map among the features the
    // instance has no state. stateKey names the bank in saved state.
    MusicPluginLv2Adaptor(std::unique_ptr<MusicPlugin> plugin, double sampleRate, const std::string& stateKey,
                          const LV2_Feature* const* features);
    ~MusicPluginLv2Adaptor();
    MusicPluginLv2Adaptor(const MusicPluginLv2Adaptor&) = delete;
    MusicPluginLv2Adaptor& operator=(const MusicPluginLv2Adaptor&) = delete;

    // Unknown port indices are ignored.
    void connectPort(uint32_t port, void* data) noexcept;
    // The plug-in's resume and suspend: deactivating clears the filters.
    void activate() noexcept;
    void deactivate() noexcept;
    // Applies every control port whose value changed since the last run,
    // then processes; any number of frames, no allocation.
    void run(uint32_t frames) noexcept;

    // The bank text, as the VST 2 form's bank chunk. May run beside run():
    // the lock is held only while the values are copied.
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept;
    // A text the reader rejects changes nothing; no stored bank resets every
    // parameter. Restored values stand until the host changes a port: the
    // value each connected port has at the restore counts as applied, and a
    // port set or connected afterwards applies at the next run if its value
    // differs from the one last applied.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) noexcept;

    uint32_t getNumPorts() const;

private:
    using Stage = EntryGuard::Stage;
    void applyChangedPorts();
    // Under the lock, after a restore.
    void takePortsAsApplied();

    PluginInstance instance;
    // Instantiated is initialised; activate and deactivate move on and back.
    EntryGuard guard{Stage::initialised};
    const std::vector<ControlPort> ports;
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
    // The channel pointers of one piece of a block.
    std::vector<const float*> inputSlice;
    std::vector<float*> outputSlice;
    std::vector<const float*> controls;
    float* sampleRateOutput = nullptr;
    // The value of each control port when it was last applied, or when a
    // restore took it as applied.
    std::vector<float> seen;

    LV2_URID stateKey = 0;
    LV2_URID atomString = 0;
    LV2_URID atomChunk = 0;
};
