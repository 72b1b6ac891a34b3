/*
 * Multiplies each of two channels by the gain, or by 1 where the bypass switch or the channel list
 * excludes it, and gives the product factory this plug-in without an editor.
 */
#include "tests/testplugin/TestGain.h"

#include "gui/MusicPluginGui.h"
#include "instance/ProductFactory.h"

TestGain::TestGain()
    : MusicPlugin("TgN1", "TestGain", "Borvane tests", "", 2, 2, false),
      gain(&parameters, "gain", "Gain", 1.0, 0.0, 2.0),
      bypass(&parameters, "bypass", "Bypass", false),
      channels(&parameters, "channels", "Channels")
{
    // The order fixes the normalised positions the tests use: left at 0.5, right at 1.
    channels.addItem(0, "both", "both");
    channels.addItem(1, "left", "left");
    channels.addItem(2, "right", "right");
}

void TestGain::process(const float* const* inputs, float* const* outputs, int32_t sampleFrames)
{
    const int which = channels.getValue();
    for (int c = 0; c < 2; ++c) {
        // List value 1 is channel 0 and 2 is channel 1: with which = 2, channel 0 gets factor 1
        // and channel 1 the gain.
        const bool gained = !bypass.getValue() && (which == 0 || which == c + 1);
        const float factor = gained ? static_cast<float>(gain.getValue()) : 1.0f;
        for (int32_t i = 0; i < sampleFrames; ++i)
            outputs[c][i] = inputs[c][i] * factor;
    }
}

std::unique_ptr<MusicPlugin> makePlugin() { return std::make_unique<TestGain>(); }

// Null stands for no editor; the CLAP and LV2 tests check that none is offered.
std::unique_ptr<MusicPluginGui> makeEditor(MusicPlugin&) { return nullptr; }
