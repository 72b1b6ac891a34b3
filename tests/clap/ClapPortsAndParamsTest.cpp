// The audio ports and parameters a CLAP host lists: one stereo port each
// way, every parameter's info, range, flags and default in plain values,
// the texts of plain values and the values of typed texts, and the
// requests refused.
#include "tests/clap/ClapHostTest.h"

#include <cstring>
#include <limits>
#include <string>

// Runs on an instance that is initialised but never activated, and holds input and output to the
// same answers: exactly one port, at index 0.
void audioPorts(const ClapSubject& subject)
{
    TestHost host;
    ClapInstance p(subject.factory, host);
    const auto* ports = p.extension<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
    CHECK(ports != nullptr);
    // The CHECK above records a missing extension; this return keeps the loop from calling through
    // a null pointer.
    if (!ports)
        return;
    for (bool isInput : {true, false}) {
        CHECK_EQ(ports->count(p.plugin(), isInput), 1u);
        // Starts zeroed, so if get writes nothing, port_type is null and name is empty, and the
        // checks below fail instead of reading garbage.
        clap_audio_port_info info{};
        CHECK(ports->get(p.plugin(), 0, isInput, &info));
        CHECK_EQ(info.id, 0u);
        CHECK_EQ(info.flags, static_cast<uint32_t>(CLAP_AUDIO_PORT_IS_MAIN));
        CHECK_EQ(info.channel_count, 2u);
        CHECK(info.port_type && std::string(info.port_type) == "stereo");
        // CLAP port ids need to be unique only within one direction, so input and output can both
        // be 0. The pair names the port of the other direction that may share this one's buffer.
        CHECK_EQ(info.in_place_pair, 0u);
        CHECK(std::strlen(info.name) > 0);
        // Index 1 is the first past the single port.
        CHECK(!ports->get(p.plugin(), 1, isInput, &info));
        CHECK(!ports->get(p.plugin(), 0, isInput, nullptr));
    }
}

namespace {

// One row of the table every band repeats. The name lacks the band's letter, the range and default
// are plain values, and defaultText is what value_to_text must give for the default.
struct ExpectedParam {
    const char* name;
    const char* module;
    uint32_t flags;
    double min, max, defaultValue;
    const char* defaultText;
};

} // namespace

// Walks the fixed layout: id 0 is the master gain, then five bands of six parameters, 1 + 5 * 6 =
// 31. Ids equal indices, so a parameter inserted or moved breaks the arithmetic below as well as
// the count.
void parameterInfo(const ClapSubject& subject)
{
    TestHost host;
    ClapInstance p(subject.factory, host);
    CHECK_EQ(p.params->count(p.plugin()), clapParameterCount);
    const uint32_t automatable = CLAP_PARAM_IS_AUTOMATABLE;
    // Each set contains the one before it: a choice is automatable, stepped and an enum.
    const uint32_t toggle = automatable | CLAP_PARAM_IS_STEPPED;
    const uint32_t choice = toggle | CLAP_PARAM_IS_ENUM;
    // A factor of 8 either way, about 18.06 dB.
    const double gainDb = 20 * std::log10(8.0);
    const ExpectedParam band[6] = {
        {"center freq", "", automatable, 20, 20000, 750, "750 Hz"},
        {"gain", "", automatable, -gainDb, gainDb, 0, "0.0 dB"},
        {"Q", "", automatable, 0.0625, 32, 1, "1"},
        {"bypass", "", toggle, 0, 1, 0, "off"},
        {"compensate gain", "", toggle, 0, 1, 1, "on"},
        {"type", "", choice, 0, 2, 1, "kestroB"},
    };
    for (uint32_t i = 0; i < clapParameterCount; ++i) {
        const clap_param_info info = p.info(i);
        CHECK_EQ(info.id, i);
        CHECK(info.default_value >= info.min_value && info.default_value <= info.max_value);
        // A fresh instance must hold its defaults. A refused read gives value()'s -12345, which
        // fails here too.
        CHECK_EQ(p.value(i), info.default_value);
        if (i == 0) {
            CHECK_EQ(std::string(info.name), "Master gain");
            CHECK_EQ(std::string(info.module), "");
            CHECK_EQ(info.flags, automatable);
            CHECK_EQ(info.min_value, -90.0);
            // The master's top is a factor of 4, about 12.04 dB. It is compared with a tolerance
            // because both sides are computed logarithms.
            CHECK(std::fabs(info.max_value - 20 * std::log10(4.0)) < 1e-12);
            CHECK_EQ(info.default_value, 0.0);
            CHECK_EQ(p.text(0, info.default_value), "0.0 dB");
            CHECK_EQ(p.text(0, info.min_value), "-oo dB");
            continue;
        }
        // For i = 8, 7 % 6 = 1 picks the gain row and 7 / 6 = 1 the letter B, so the name must be
        // "B:gain". The last, i = 30, is "E:type".
        const ExpectedParam& x = band[(i - 1) % 6];
        const std::string prefix(1, static_cast<char>('A' + (i - 1) / 6));
        CHECK_EQ(std::string(info.name), prefix + ":" + x.name);
        CHECK_EQ(std::string(info.module), prefix);
        CHECK_EQ(info.flags, x.flags);
        CHECK(std::fabs(info.min_value - x.min) < 1e-12 && std::fabs(info.max_value - x.max) < 1e-12);
        CHECK(std::fabs(info.default_value - x.defaultValue) < 1e-12);
        CHECK_EQ(p.text(i, info.default_value), x.defaultText);
    }
    clap_param_info info{};
    // The count itself is the first index past the end.
    CHECK(!p.params->get_info(p.plugin(), clapParameterCount, &info));
    double v = 0;
    CHECK(!p.params->get_value(p.plugin(), clapParameterCount, &v));
    CHECK(!p.params->get_value(p.plugin(), CLAP_INVALID_ID, &v));
}

// Checks both directions of the conversion, first against fixed pairs, then as a round trip over
// every parameter, and last with input that must be refused. Ids 1 to 6 are band A's.
void parameterTexts(const ClapSubject& subject)
{
    TestHost host;
    ClapInstance p(subject.factory, host);
    const struct {
        clap_id id;
        double value;
        const char* text;
    } cases[] = {
        {1, 1500, "1.5 kHz"}, {1, 20, "20 Hz"},      {2, -6, "-6.0 dB"},      {3, 0.7, "0.7"},
        {0, 12.0, "12.0 dB"}, {4, 1, "on"},         {4, 0, "off"},           {6, 0, "kestroA"},
        {6, 2, "orfanidis"},  {6, 1.4, "kestroB"},  {2, 100, "18.1 dB"},     {1, 5, "20 Hz"},
    };
    // Values outside the range are shown as its nearest end: a gain of 100 reads "18.1 dB" and a
    // frequency of 5 reads "20 Hz". A choice goes to the nearest step, so type 1.4 reads as step
    // 1.
    for (const auto& c : cases)
        CHECK_EQ(p.text(c.id, c.value), c.text);

    // Every parameter's own text at its ends and its default reads back to a
    // value showing the same text.
    for (uint32_t i = 0; i < clapParameterCount; ++i) {
        const clap_param_info info = p.info(i);
        // The fourth value lies 70 % of the way up, off the steps of a stepped parameter: 0.7 for
        // a toggle, 1.4 for the type.
        for (double value : {info.min_value, info.default_value, info.max_value,
                             0.3 * info.min_value + 0.7 * info.max_value}) {
            const std::string text = p.text(i, value);
            double back = -1;
            CHECK(p.params->text_to_value(p.plugin(), i, text.c_str(), &back));
            // Compares texts, not values, because the text is rounded: a gain maximum of about
            // 18.06 is shown as "18.1 dB".
            CHECK_EQ(p.text(i, back), text);
        }
    }
    const struct {
        clap_id id;
        const char* text;
        double value;
    } typed[] = {{1, "2 kHz", 2000}, {1, "440", 440}, {2, "-3", -3}, {2, "40 dB", 20 * std::log10(8.0)},
                 {0, "-inf", -90}, {4, "ON", 1},     {6, "orfanidis", 2}, {5, "no", 0}};
    // Typed text may leave out the unit or differ in case, and a number out of range is clamped:
    // "40 dB" gives the gain's maximum.
    for (const auto& t : typed) {
        double value = -1;
        CHECK(p.params->text_to_value(p.plugin(), t.id, t.text, &value));
        CHECK(closeTo(value, t.value));
    }
    double value = 0;
    for (const char* bad : {"", "loud", "12abc", "1kHz dB"})
        CHECK(!p.params->text_to_value(p.plugin(), 2, bad, &value));
    CHECK(!p.params->text_to_value(p.plugin(), clapParameterCount, "1", &value));
    CHECK(!p.params->text_to_value(p.plugin(), 1, nullptr, &value));
    char small[4];
    // Three characters and the terminator fit, so "1.5 kHz" is cut to "1.5" and the call still
    // succeeds. With a capacity of 0 not even the terminator fits, and the call must fail.
    CHECK(p.params->value_to_text(p.plugin(), 1, 1500, small, sizeof small));
    CHECK_EQ(std::string(small), "1.5");
    CHECK(!p.params->value_to_text(p.plugin(), 1, 1500, small, 0));
    CHECK(!p.params->value_to_text(p.plugin(), 1, std::numeric_limits<double>::quiet_NaN(), small, sizeof small));
}
