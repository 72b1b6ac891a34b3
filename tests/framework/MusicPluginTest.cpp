/*
 * Checks the plugin base class through two small subclasses: how the id text is packed into a
 * number, what a fresh plugin reports, and how the internal sample rate and tempo differ from
 * listed parameters. SilentPlugin adds no parameters, so it shows the bare starting state.
 * GainPlugin adds one listed parameter and listens to the sample rate.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/MusicPlugin.h"
#include "framework/UnitParams.h"

namespace {

class SilentPlugin : public MusicPlugin {
public:
    explicit SilentPlugin(const std::string& id = "Vk3r")
        : MusicPlugin(id, "Silent", "Test vendor", "", 2, 2, false)
    {
    }

    void suspend() override {}

    void process(const float* const*, float* const* outputs, int32_t sampleFrames) override
    {
        for (int32_t c = 0; c < getNumOutputs(); ++c)
            for (int32_t i = 0; i < sampleFrames; ++i)
                outputs[c][i] = 0;
    }
};

class GainPlugin : public SilentPlugin {
public:
    // Default member initialisers run before this body, so the call made by registration
    // overwrites the 0 in lastRate with the current 44100.
    GainPlugin() { sampleRate.addValueListener(makeObjectListener<double>(this, &GainPlugin::rateChanged)); }

    void rateChanged(double rate) { lastRate = rate; }

    // The base class is built first, so its parameter list already exists when gain registers
    // itself here.
    GainParam gain{&parameters, "masterGain", "Master gain", 1, 0, 4};
    double lastRate = 0;
};

} // namespace

TEST(MusicPlugin, IdentityAndStartingState)
{
    SilentPlugin plugin;
    EXPECT_EQ(plugin.getUniqueId(), ('V' << 24) | ('k' << 16) | ('3' << 8) | 'r');
    EXPECT_EQ(plugin.getEffectName(), "Silent");
    EXPECT_EQ(plugin.getVendorString(), "Test vendor");
    EXPECT_EQ(plugin.getProductString(), "");
    EXPECT_EQ(plugin.getNumInputs(), 2);
    EXPECT_EQ(plugin.getNumOutputs(), 2);
    EXPECT_FALSE(plugin.getWantsMidi());
    EXPECT_EQ(plugin.getParameters().size(), 0);
    ASSERT_EQ(plugin.getPresets().size(), 1u);
    EXPECT_EQ(plugin.getPresets()[0].name, "Default");
    EXPECT_TRUE(plugin.getPresets()[0].values.empty());

    EXPECT_EQ(plugin.getSampleRate().getValue(), 44100);
    EXPECT_EQ(plugin.getTempo().getValue(), 0);
    EXPECT_EQ(plugin.getSampleRate().getId(), "");
    EXPECT_EQ(plugin.getTempo().getMax(), 1000000);
    plugin.processMidi("\x90\x40\x7f\x00");
}

TEST(MusicPlugin, IdPacking)
{
    EXPECT_EQ(SilentPlugin("abcdXYZ").getUniqueId(), SilentPlugin("abcd").getUniqueId());
    // The first character fills the highest byte, so one of 0x80 or above makes the signed id
    // negative. Characters after the fourth are ignored, and a shorter id leaves the low bytes
    // zero.
    EXPECT_EQ(SilentPlugin("\x80\x01\x02\x03").getUniqueId(), static_cast<int32_t>(0x80010203u));
    EXPECT_EQ(SilentPlugin("\xff\xff\xff\xff").getUniqueId(), -1);
    EXPECT_EQ(SilentPlugin("ab").getUniqueId(), ('a' << 24) | ('b' << 16));
}

TEST(MusicPlugin, InternalParametersStayOutOfTheListAndRefuseOutOfRange)
{
    GainPlugin plugin;
    EXPECT_EQ(plugin.lastRate, 44100);
    EXPECT_EQ(plugin.getParameters().size(), 1);
    EXPECT_EQ(plugin.getParameters().get(0), &plugin.gain);

    plugin.getSampleRate().setValue(96000);
    EXPECT_EQ(plugin.lastRate, 96000);
    // Out-of-range values are refused with an exception here, not clamped. The upper limit itself
    // is allowed, as the tempo of 1000000 shows.
    EXPECT_THROW(plugin.getSampleRate().setValue(0), std::out_of_range);
    EXPECT_THROW(plugin.getSampleRate().setValue(1000001), std::out_of_range);
    EXPECT_THROW(plugin.getTempo().setValue(-1), std::out_of_range);
    plugin.getTempo().setValue(1000000);
    // Neither the refused rates nor the tempo change reached the sample rate listener.
    EXPECT_EQ(plugin.lastRate, 96000);

    Preset preset;
    // Only listed parameters are stored, keyed by id, so sample rate and tempo do not end up in
    // presets.
    plugin.getParameters().storeValues(preset);
    EXPECT_EQ(preset.values.size(), 1u);
    EXPECT_EQ(preset.values.count("masterGain"), 1u);
}
