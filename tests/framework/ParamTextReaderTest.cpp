/*
 * Checks how typed text becomes a parameter value. valueOfText gives the plain value as typed,
 * even beyond the range, and normalizedOfText gives its place in 0..1 after clamping; both are
 * empty for text that cannot be read. The tables for real parameters go through expectReadings,
 * which compares both answers with one expected plain value, while switches, lists and integers
 * state their normalised values directly. The last test repeats some readings under a locale with
 * a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale>
#include <optional>
#include <string>

#include "framework/ParamTextReader.h"
#include "tests/framework/CommaLocale.h"
#include "tests/framework/ParamKinds.h"

namespace {

using Parameters = ParamKinds;

// plain is in the unit the parameter stores, not the one typed: a factor for gains, a fraction for
// percent ("50" is 0.5), seconds for times.
struct Case {
    const char* text;
    std::optional<double> plain;  // nullopt: unreadable
};

// Expects each text to read to the plain value, and the normalised value to
// be the parameter's own for that value once clamped.
void expectReadings(const RealParam& param, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(param.getId()) + " <- \"" + c.text + "\"");
        const std::optional<double> plain = param.valueOfText(c.text);
        const std::optional<double> normalized = param.normalizedOfText(c.text);
        // A failed ASSERT returns from this helper only, so the calling test still runs its later
        // checks. Once both pass, the dereferences below are valid for every readable case.
        ASSERT_EQ(plain.has_value(), c.plain.has_value());
        ASSERT_EQ(normalized.has_value(), c.plain.has_value());
        if (!c.plain)
            continue;
        // The tolerance scales with the value, so an expected 0 allows none: "0x" and "-inf" must
        // read as exactly 0.
        EXPECT_NEAR(*plain, *c.plain, std::fabs(*c.plain) * 1e-12);
        EXPECT_DOUBLE_EQ(*normalized, param.normalizedOf(*c.plain));
        EXPECT_GE(*normalized, 0.0);
        EXPECT_LE(*normalized, 1.0);
    }
}

// About 1.995, so 6 dB is close to "2x" but not equal to it.
const double dB6 = std::pow(10.0, 6.0 / 20.0);

} // namespace

TEST(ParamTextReader, GainsReadDecibelsUnlessMarkedAsFactors)
{
    const Parameters p;
    // A bare number is in decibels, so "100" is 10^(100/20) = 1e5, while a trailing x marks a
    // factor. Case and spaces around the unit do not matter, but another kind's unit, both units
    // together or a decimal comma make the text unreadable.
    expectReadings(p.master, {
                                 {"0", 1.0},  // 0 dB, not silence
                                 {"6", dB6},
                                 {"+6dB", dB6},
                                 {" 6 db ", dB6},
                                 {"-6 DB", 1.0 / dB6},
                                 {"2x", 2.0},
                                 {"0.5 X", 0.5},
                                 {"0x", 0.0},
                                 {"-inf", 0.0},
                                 {"-oo", 0.0},
                                 {"-infdB", 0.0},
                                 {"-Infinity dB", 0.0},
                                 {"100", 1e5},  // clamped to 4 in the normalised value
                                 {"6 Hz", std::nullopt},
                                 {"1kHz", std::nullopt},
                                 {"6dBx", std::nullopt},
                                 {"x2", std::nullopt},
                                 {"", std::nullopt},
                                 {"  ", std::nullopt},
                                 {"loud", std::nullopt},
                                 {"6,5", std::nullopt},
                             });
    EXPECT_DOUBLE_EQ(*p.master.normalizedOfText("0"), 0.5);
    EXPECT_DOUBLE_EQ(*p.master.normalizedOfText("-inf"), 0.0);
    EXPECT_DOUBLE_EQ(*p.master.normalizedOfText("+20 dB"), 1.0);
    // This range starts at 0.125, so the factor 0 read here is clamped to the minimum instead of
    // meaning silence.
    EXPECT_DOUBLE_EQ(*p.gain.normalizedOfText("-inf"), 0.0);
    EXPECT_DOUBLE_EQ(*p.gain.normalizedOfText("0"), 0.5);
    EXPECT_DOUBLE_EQ(*p.gain.normalizedOfText("8x"), 1.0);
}

TEST(ParamTextReader, FrequenciesTakeSiPrefixesAndTheirLabel)
{
    const Parameters p;
    // Case matters only where it separates two prefixes: M is mega and m is milli, so "0.02M" and
    // "20000000 mHz" are both 20000, yet "KHZ" reads like "kHz". The prefix must touch the label,
    // which is why "1 k Hz" is refused. The bytes C2 B5 are the micro sign in UTF-8.
    expectReadings(p.frequency, {
                                    {"1000", 1000.0},
                                    {"1000Hz", 1000.0},
                                    {"1000 hz", 1000.0},
                                    {"1.5k", 1500.0},
                                    {"1.5kHz", 1500.0},
                                    {"1.5 KHZ", 1500.0},
                                    {"2e3", 2000.0},
                                    {"0.02M", 20000.0},
                                    {"20000000 mHz", 20000.0},
                                    {"1 \xC2\xB5Hz", 1e-6},  // clamped to 20 Hz
                                    {"1kHzz", std::nullopt},
                                    {"1 dB", std::nullopt},
                                    {"1 k Hz", std::nullopt},
                                    {"12abc", std::nullopt},
                                    {"k", std::nullopt},
                                });
    EXPECT_DOUBLE_EQ(*p.frequency.normalizedOfText("20"), 0.0);
    EXPECT_DOUBLE_EQ(*p.frequency.normalizedOfText("5"), 0.0);
    EXPECT_DOUBLE_EQ(*p.frequency.normalizedOfText("20k"), 1.0);
}

TEST(ParamTextReader, OtherRealKindsReadWhatTheyShow)
{
    const Parameters p;
    expectReadings(p.q, {{"1.41", 1.41}, {"4", 4.0}, {"4x", std::nullopt}, {"4dB", std::nullopt}});
    // A number without a sign is still a percentage, and "150" stays 1.5 in the plain value; only
    // the normalised one is clamped, to 1.
    expectReadings(p.percent, {{"50", 0.5}, {"25 %", 0.25}, {"150", 1.5}, {"50x", std::nullopt}});
    // "5 min" must fail as a whole, not be taken as 5 milliseconds with leftover letters.
    expectReadings(p.time, {{"5m", 0.005}, {"5ms", 0.005}, {"0.2 s", 0.2}, {"5 min", std::nullopt}});
}

TEST(ParamTextReader, SwitchesListsAndIntegers)
{
    const Parameters p;
    struct Choice {
        const Param& param;
        const char* text;
        std::optional<double> normalized;
    };
    // A switch takes words or exactly 0 and 1, so "0.7" is not rounded. A list matches either name
    // of an item, ignoring case and repeated spaces, but not its number. An integer is rounded and
    // then clamped: "1.6" becomes 2, which is 2/3 of the range 0 to 3.
    const Choice cases[] = {
        {p.bypass, "on", 1.0},          {p.bypass, "OFF", 0.0},        {p.bypass, "true", 1.0},
        {p.bypass, " yes ", 1.0},       {p.bypass, "no", 0.0},         {p.bypass, "1", 1.0},
        {p.bypass, "0", 0.0},           {p.bypass, "0.7", std::nullopt}, {p.bypass, "onn", std::nullopt},
        {p.type, "Kestro A", 0.0},      {p.type, "kestroB", 0.5},      {p.type, "orfanidis", 1.0},
        {p.type, "KESTRO b", 0.5},      {p.type, "kestro  a", 0.0},    {p.type, "Kestro C", std::nullopt},
        {p.type, "1", std::nullopt},    {p.steps, "2", 2.0 / 3.0},     {p.steps, "2 st", 2.0 / 3.0},
        {p.steps, "1.6", 2.0 / 3.0},    {p.steps, "-5", 0.0},          {p.steps, "99", 1.0},
        {p.steps, "two", std::nullopt}, {p.steps, "2 Hz", std::nullopt},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.param.getId() + " <- \"" + c.text + "\"");
        const std::optional<double> n = c.param.normalizedOfText(c.text);
        ASSERT_EQ(n.has_value(), c.normalized.has_value());
        if (n) {
            EXPECT_DOUBLE_EQ(*n, *c.normalized);
        }
    }
    // valueOfText gives the item's number for a list and an unclamped number for an integer,
    // though "99" normalises to 1. An empty optional would also fail these comparisons.
    EXPECT_EQ(p.type.valueOfText("Orfanidis"), 2.0);
    EXPECT_EQ(p.steps.valueOfText("99"), 99.0);
}

TEST(ParamTextReader, ReadNormalizedValuesSelectWhatWasTyped)
{
    // Not const as in the other tests, because the typed values are now set and read back from the
    // parameter.
    Parameters p;
    p.type.setNormalized(*p.type.normalizedOfText("kestroA"));
    EXPECT_EQ(p.type.getValueString(), "Kestro A");
    // 2/3 has no exact double, so the way back from the normalised value has to land on the whole
    // number 2.
    p.steps.setNormalized(*p.steps.normalizedOfText("2"));
    EXPECT_EQ(p.steps.getValue(), 2);
    p.frequency.setNormalized(*p.frequency.normalizedOfText("1.5k"));
    // The value passes through the logarithmic scale, so rounding may leave it slightly off 1500.
    EXPECT_NEAR(p.frequency.getValue(), 1500.0, 1e-9);
    p.master.setNormalized(*p.master.normalizedOfText("-6"));
    EXPECT_EQ(p.master.getDisplayString(), "-6.0");
}


using ParamTextReaderCommaLocale = CommaLocale;

TEST_F(ParamTextReaderCommaLocale, ReadsPointNumbers)
{
    // The test goes on without such a C locale, since the expectations are the same either way; it
    // then exercises the C++ locale alone.
    if (!cLocaleHasComma)
        std::printf("no C locale with a decimal comma here; the C++ locale alone has one\n");

    const Parameters p;
    // A comma is refused, not taken as a decimal or thousands mark, even where the locale uses it
    // so.
    expectReadings(p.frequency, {{"1.5k", 1500.0}, {"1,5k", std::nullopt}, {"1.234,5", std::nullopt}});
    expectReadings(p.master, {{"-6.5", std::pow(10.0, -6.5 / 20.0)}, {"-6,5", std::nullopt}});
    expectReadings(p.q, {{"0.707", 0.707}});
}
