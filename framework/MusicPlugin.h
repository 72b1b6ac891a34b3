#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/ParameterList.h"
#include "framework/RealParam.h"

// Host-independent base of a plug-in: its identity, the host-visible
// parameters, the bank of programs and the host state it needs (sample rate,
// tempo). A host binding owns it and serialises every call into it.
class MusicPlugin {
public:
    // The first four characters of the id are packed into the unique id,
    // first character in the top byte; a shorter id is padded with zero bytes.
    MusicPlugin(const std::string& id, const std::string& effectName, const std::string& vendor,
                const std::string& product, int32_t numInputs, int32_t numOutputs, bool wantsMidi);
    virtual ~MusicPlugin();

    MusicPlugin(const MusicPlugin&) = delete;
    MusicPlugin& operator=(const MusicPlugin&) = delete;

    // The host switched the plug-in off: clear processing memory.
    virtual void suspend() = 0;
    // Replacing: writes every output sample; sampleFrames >= 1.
    virtual void process(const float* const* inputs, float* const* outputs, int32_t sampleFrames) = 0;
    // One short MIDI message, status byte first; called only when wantsMidi.
    virtual void processMidi(const char* midiData);

    int32_t getUniqueId() const { return uniqueId; }
    const std::string& getEffectName() const { return effectName; }
    const std::string& getVendorString() const { return vendorString; }
    const std::string& getProductString() const { return productString; }
    int32_t getNumInputs() const { return numInputs; }
    int32_t getNumOutputs() const { return numOutputs; }
    bool getWantsMidi() const { return wantsMidi; }

    ParameterList& getParameters() { return parameters; }
    const ParameterList& getParameters() const { return parameters; }
    // Never empty.
    std::vector<Preset>& getPresets() { return presets; }
    const std::vector<Preset>& getPresets() const { return presets; }
    // Hz, 1 to 1 000 000; starts at 44100.
    RealParam& getSampleRate() { return sampleRate; }
    const RealParam& getSampleRate() const { return sampleRate; }
    // Beats per minute, 0 to 1 000 000; starts at 0.
    RealParam& getTempo() { return tempo; }
    const RealParam& getTempo() const { return tempo; }
    // A tempo as a host reports it: clamped to the range; a NaN is ignored.
    void takeHostTempo(double beatsPerMinute);

protected:
    const int32_t uniqueId;
    const std::string effectName;
    const std::string vendorString;
    const std::string productString;
    const int32_t numInputs;
    const int32_t numOutputs;
    const bool wantsMidi;
    ParameterList parameters;
    std::vector<Preset> presets;
    RealParam sampleRate;
    RealParam tempo;
};
