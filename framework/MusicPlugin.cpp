/*
 * Sets up a plug-in's identity, its first preset and its host state, and supplies the default
 * handling of MIDI and tempo. Sample rate and tempo are built with a null list, which keeps them
 * out of the host-visible parameters.
 */
#include "framework/MusicPlugin.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// First character in the top byte; characters past the fourth are ignored,
// missing ones count as zero bytes.
int32_t packId(const std::string& id)
{
    uint32_t packed = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // "ab" packs to 0x61620000. The cast to unsigned char keeps a character above 127 from
        // being sign-extended over the bytes already packed.
        const uint32_t byte = i < id.size() ? static_cast<unsigned char>(id[i]) : 0u;
        packed = (packed << 8) | byte;
    }
    return static_cast<int32_t>(packed);
}

} // namespace

MusicPlugin::MusicPlugin(const std::string& id, const std::string& effectName, const std::string& vendor,
                         const std::string& product, int32_t numInputs, int32_t numOutputs, bool wantsMidi)
    : uniqueId(packId(id)),
      effectName(effectName),
      vendorString(vendor),
      productString(product),
      numInputs(numInputs),
      numOutputs(numOutputs),
      wantsMidi(wantsMidi),
      presets{Preset{"Default", {}}},
      sampleRate(nullptr, "", "", "", 44100, 1, 1000000, std::make_unique<LinearMapping>(),
                 std::make_unique<NormalDisplay>()),
      tempo(nullptr, "", "", "", 0, 0, 1000000, std::make_unique<LinearMapping>(), std::make_unique<NormalDisplay>())
{
}

MusicPlugin::~MusicPlugin() = default;

// Does nothing, so a plug-in without MIDI need not override it.
void MusicPlugin::processMidi(const char*) {}

void MusicPlugin::takeHostTempo(double beatsPerMinute)
{
    // std::clamp would pass a NaN on to setValue, so it is stopped first.
    if (!std::isnan(beatsPerMinute))
        tempo.setValue(std::clamp(beatsPerMinute, tempo.getMin(), tempo.getMax()));
}
