/*
 * Checks how an "ID=VALUE" text becomes a parameter value, and that a text which does not fit is
 * refused with a helpful message. The cases run through applySetting on a real Borvane and look at
 * the stored value or its text afterwards. Refused cases compare the whole set of values before
 * and after, so a partial change would show. The last test covers choicesOf, which lists the items
 * a parameter can take.
 */
#include "tools/ParameterSetting.h"

#include "equaliser/Borvane.h"
#include "tools/ToolError.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ParameterSetting, ReadsValuesInTheUnitsParamsShows)
{
    struct Case
    {
        const char* assignment;
        const char* id;
        double value; // NAN: compare the stored text instead
        const char* text;
    };
    // A bare number for a gain is in dB and is stored as a factor: 6 becomes 10^(6/20), about
    // 1.995, while "2x" is stored as 2. So masterGain=0 means the factor 1, and silence has to be
    // written as -inf or 0x. Names of items are matched without regard to case or spaces, and
    // stored in their full spelling.
    const Case cases[] = {
        {"A:centerFreq=1000", "A:centerFreq", 1000, nullptr},
        {"A:centerFreq=1.5kHz", "A:centerFreq", 1500, nullptr},
        {"A:centerFreq=1.5 kHz", "A:centerFreq", 1500, nullptr},
        {"A:centerFreq=2k", "A:centerFreq", 2000, nullptr},
        {"A:centerFreq=440Hz", "A:centerFreq", 440, nullptr},
        {"A:centerFreq=20000", "A:centerFreq", 20000, nullptr},
        {"A:centerFreq=1e3", "A:centerFreq", 1000, nullptr},
        {"A:peakingGain=2x", "A:peakingGain", 2, nullptr},
        {"A:peakingGain=6", "A:peakingGain", std::pow(10.0, 6.0 / 20.0), nullptr},
        {"A:peakingGain=-18", "A:peakingGain", std::pow(10.0, -18.0 / 20.0), nullptr},
        {"A:peakingGain=+6dB", "A:peakingGain", std::pow(10.0, 6.0 / 20.0), nullptr},
        {"A:peakingGain=-6 db", "A:peakingGain", std::pow(10.0, -6.0 / 20.0), nullptr},
        {"masterGain=-3dB", "masterGain", std::pow(10.0, -3.0 / 20.0), nullptr},
        {"masterGain=-infdB", "masterGain", 0, nullptr},
        {"masterGain=0", "masterGain", 1, nullptr},
        {"masterGain=-inf", "masterGain", 0, nullptr},
        {"masterGain=0x", "masterGain", 0, nullptr},
        {"masterGain=4x", "masterGain", 4, nullptr},
        {" C:Q = 0.0625 ", "C:Q", 0.0625, nullptr},
        {"B:bypass=true", "B:bypass", NAN, "true"},
        {"B:bypass=on", "B:bypass", NAN, "true"},
        {"B:bypass=1", "B:bypass", NAN, "true"},
        {"A:useGainCompensation=off", "A:useGainCompensation", NAN, "false"},
        {"A:useGainCompensation=No", "A:useGainCompensation", NAN, "false"},
        {"A:type=Orfanidis", "A:type", NAN, "Orfanidis"},
        {"A:type=Kestro A", "A:type", NAN, "Kestro A"},
        {"A:type=kestroA", "A:type", NAN, "Kestro A"},
        {"A:type=KESTRO a", "A:type", NAN, "Kestro A"},
        {"E:type=orfanidis", "E:type", NAN, "Orfanidis"},
    };
    for (const Case& c : cases) {
        // A new plug-in for each case, so that no value set by an earlier one can make a later one
        // pass.
        Borvane plugin;
        applySetting(plugin.getParameters(), c.assignment);
        Param* param = plugin.getParameters().find(c.id);
        ASSERT_NE(param, nullptr);
        if (c.text)
            EXPECT_EQ(param->getValueString(), c.text) << c.assignment;
        else
            EXPECT_DOUBLE_EQ(param->getStoredValue(), c.value) << c.assignment;
    }
}

TEST(ParameterSetting, RefusesWhatThePluginWouldSilentlyResetOrClamp)
{
    struct Case
    {
        const char* assignment;
        const char* message;
    };
    // The expected texts are fragments, found anywhere in the message. Units are read before the
    // range is checked, so 1MHz is a number out of range, whereas 750Hzz is no number. Limits for
    // gains are shown in dB and as factors: 8x is 20 * log10(8), about 18.1 dB, so a bare 20, a
    // factor of 10, is too much.
    const Case cases[] = {
        {"A:centerFreq", "not of the form ID=VALUE"},
        {"Z:centerFreq=100", "unknown parameter 'Z:centerFreq'; did you mean 'A:centerFreq'?"},
        {"a:centerfreq=100", "did you mean 'A:centerFreq'?"},
        {"volume=1", "unknown parameter 'volume'"},
        {"A:centerFreq=", "A:centerFreq: '' is empty"},
        {"A:centerFreq=abc", "A:centerFreq: 'abc' is not a number in Hz (1000, 1.5k, 1.5kHz)"},
        {"A:centerFreq=1e", "is not a number in Hz"},
        {"A:centerFreq=750Hzz", "is not a number in Hz"},
        {"A:centerFreq=1MHz", "'1MHz' is out of range 20 to 20k Hz"},
        {"A:centerFreq=19.999", "'19.999' is out of range 20 to 20k Hz"},
        {"A:centerFreq=21k", "out of range"},
        {"A:centerFreq=1e999", "is not a number"},
        {"A:peakingGain=+20dB", "'+20dB' is out of range -18.1 to 18.1 dB (factors 0.125x to 8x)"},
        {"A:peakingGain=20", "out of range"},
        {"A:peakingGain=0x", "out of range"},
        {"A:peakingGain=6dBFS", "is not a gain in dB (+6, -3dB, -inf) or a factor (2x)"},
        {"masterGain=13", "out of range -oo to 12.0 dB"},
        {"A:Q=1kHz", "'1kHz' is not a plain number"},
        {"A:Q=100", "out of range 0.0625 to 32"},
        {"B:bypass=2", "'2' is not a switch value"},
        {"B:bypass=maybe", "not a switch value"},
        {"A:type=Kestro C", "'Kestro C' is not one of Kestro A, Kestro B, Orfanidis"},
    };
    for (const Case& c : cases) {
        Borvane plugin;
        Preset before;
        // Stored before the attempt and again after it, to show that a refused text changes
        // nothing, not even to the nearest allowed value.
        plugin.getParameters().storeValues(before);
        // Any exception other than UsageError is not caught here and fails the test.
        try {
            applySetting(plugin.getParameters(), c.assignment);
            ADD_FAILURE() << c.assignment << ": accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.assignment << ": " << e.what();
        }
        Preset after;
        plugin.getParameters().storeValues(after);
        EXPECT_EQ(after.values, before.values) << c.assignment << " changed a parameter";
    }
}

TEST(ParameterSetting, ChoicesListEveryItemAndLeaveTheValueAlone)
{
    Borvane plugin;
    applySetting(plugin.getParameters(), "B:type=Orfanidis");
    Param& type = *plugin.getParameters().find("B:type");
    const std::vector<ParameterChoice> choices = choicesOf(type);
    ASSERT_EQ(choices.size(), 3u);
    // valueText is the spelling getValueString gives, displayText the short one; applySetting
    // accepts both, as the cases for A:type above show.
    EXPECT_EQ(choices[0].valueText, "Kestro A");
    EXPECT_EQ(choices[1].displayText, "kestroB");
    EXPECT_EQ(choices[2].valueText, "Orfanidis");
    // choicesOf was given the plug-in's own parameter, so listing the items must leave its value
    // as it was.
    EXPECT_EQ(type.getValueString(), "Orfanidis");

    Param& bypass = *plugin.getParameters().find("B:bypass");
    const std::vector<ParameterChoice> flags = choicesOf(bypass);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[1].displayText, "on");
    EXPECT_EQ(bypass.getValueString(), "false");
    // A continuous parameter has no items to list.
    EXPECT_TRUE(choicesOf(*plugin.getParameters().find("masterGain")).empty());
}
