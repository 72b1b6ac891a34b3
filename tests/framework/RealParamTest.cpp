/*
 * Checks the bounded double of RealParam and the classes that give it a unit, each with its own
 * label, display and mapping onto 0 to 1. The ways in treat bad input differently: setValue and
 * setNormalized throw std::out_of_range and keep the old value, while setValueString clamps a
 * readable number and takes the default for any other text. Listeners are called only when the
 * value really changes. The parameters get a null list and so stand alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/UnitParams.h"
#include "tests/framework/RecordingListener.h"

namespace {

// The log is declared before the parameter and so destroyed after it, because the listener owned
// by the parameter still writes "~L" from its destructor.
class FrequencyTest : public ::testing::Test {
protected:
    FrequencyTest() { param.addValueListener(recorder<double>(log, "L")); log.clear(); }

    std::vector<std::string> log;
    FrequencyParam param{nullptr, "centerFreq", "center freq", 750, 20, 20000};
};

// FAIL returns from the enclosing function and therefore needs one returning void. It leaves only
// this helper, so the caller goes on with its next value.
void expectOutOfRange(RealParam& param, double value)
{
    try {
        param.setValue(value);
        FAIL() << "no exception for " << value;
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "in RealParam::setValue");
    }
}

} // namespace

TEST_F(FrequencyTest, StartsAtTheDefault)
{
    EXPECT_EQ(param.getValue(), 750);
    EXPECT_EQ(param.getValueString(), "750");
    // The frequency scale is logarithmic: ln(750 / 20) / ln(20000 / 20) is about 0.524677.
    EXPECT_NEAR(param.getNormalized(), 0.524677, 1e-6);
    EXPECT_EQ(param.getMin(), 20);
    EXPECT_EQ(param.getMax(), 20000);
}

TEST_F(FrequencyTest, SetValueAcceptsTheBoundsAndRefusesOutside)
{
    param.setValue(20);
    EXPECT_EQ(param.getValue(), 20);
    param.setValue(20000);
    EXPECT_EQ(param.getValue(), 20000);
    log.clear();

    // NaN compares false with both bounds, so a check written as "below min or above max" would
    // let it through.
    for (double bad : {19.999, 20000.001, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        expectOutOfRange(param, bad);
    EXPECT_EQ(param.getValue(), 20000);
    EXPECT_TRUE(log.empty());
}

TEST_F(FrequencyTest, ValueStringReadsClampsOrResets)
{
    struct Case {
        const char* text;
        double start;
        double expected;
    };
    // In every row start differs from expected, so a call that did nothing would fail. "1e9" is a
    // readable number and is clamped to 20000, but "1e999" does not fit a double and gives the
    // default 750. "1e" also resets and is not read as 1.
    const Case cases[] = {
        {"100", 750, 100},     {" 100", 750, 100},   {"750Hz", 1000, 750}, {"1e9", 750, 20000},
        {"-5", 750, 20},       {"abc", 1000, 750},   {"", 1000, 750},      {"1e", 1000, 750},
        {"1e999", 1000, 750},  {"2.5e3", 750, 2500}, {"nan", 1000, 750},   {"inf", 1000, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        param.setValue(c.start);
        param.setValueString(c.text);
        EXPECT_EQ(param.getValue(), c.expected);
    }
}

TEST_F(FrequencyTest, ResetToAnUnchangedDefaultCallsNobody)
{
    // All three calls end at 750, the value already held, so no listener may hear of them.
    param.setValueString("abc");
    param.resetToDefault();
    param.setValueString("750");
    EXPECT_TRUE(log.empty());
}

TEST_F(FrequencyTest, NormalisedEndsAreExactAndOutsideIsRefused)
{
    // Compared exactly although the scale is logarithmic: rounding at the ends must not give a
    // value just beside a bound.
    param.setNormalized(0);
    EXPECT_EQ(param.getValue(), 20);
    param.setNormalized(1);
    EXPECT_EQ(param.getValue(), 20000);
    EXPECT_THROW(param.setNormalized(1.5), std::out_of_range);
    EXPECT_THROW(param.setNormalized(NAN), std::out_of_range);
    EXPECT_EQ(param.getValue(), 20000);
}

TEST(RealParam, ValueStringKeepsSixDigitsAndReadsBack)
{
    FrequencyParam param(nullptr, "f", "f", 750, 20, 20000);
    param.setValue(632.45553);
    EXPECT_EQ(param.getValueString(), "632.456");

    GainParam gain(nullptr, "g", "g", 1, 0, 4);
    // Six significant digits keep the relative error below 1e-5. For 0.0 the tolerance itself is
    // zero, so that value must come back exactly.
    for (double value : {0.0, 1e-7, 0.00001234567, 0.5, 1.0 / 3.0, 3.999999}) {
        gain.setValue(value);
        const std::string text = gain.getValueString();
        // Moves the value away, so that the result can only come from the text.
        gain.setValue(2);
        gain.setValueString(text);
        EXPECT_NEAR(gain.getValue(), value, std::fabs(value) * 1e-5) << text;
    }
}

TEST(RealParam, DefaultOutsideTheBoundsThrowsOnReset)
{
    // The constructor accepts a default of 10 below the minimum of 20. The bounds check comes with
    // the reset, which throws and leaves the value at 10.
    FrequencyParam param(nullptr, "f", "f", 10, 20, 20000);
    EXPECT_THROW(param.resetToDefault(), std::out_of_range);
    EXPECT_EQ(param.getValue(), 10);
}

TEST(UnitParams, LabelsMappingsAndDisplays)
{
    FrequencyParam frequency(nullptr, "f", "f", 1500, 20, 20000);
    EXPECT_EQ(frequency.getLabel(), "Hz");
    EXPECT_EQ(frequency.getDisplayString(), "1.5k");
    frequency.setNormalized(0.5);
    // Half way on a logarithmic scale is the geometric mean, sqrt(20 * 20000) = 632.456.
    EXPECT_NEAR(frequency.getValue(), 632.456, 1e-3);
    EXPECT_EQ(frequency.getDisplayString(), "632");

    GainParam gain(nullptr, "g", "g", 1, 0, 4);
    EXPECT_EQ(gain.getLabel(), "dB");
    // A gain of 1 out of 4 sits in the middle: sqrt(1 / 4) = 0.5.
    EXPECT_DOUBLE_EQ(gain.getNormalized(), 0.5);
    EXPECT_EQ(gain.getDisplayString(), "0.0");
    gain.setValue(0);
    // Gain 0 has no finite decibel value and gets a text of its own. The maximum 4 gives 20 *
    // log10(4) = 12.04, shown as 12.0.
    EXPECT_EQ(gain.getDisplayString(), "-oo");
    gain.setValue(4);
    EXPECT_EQ(gain.getDisplayString(), "12.0");

    RelativeGainParam relative(nullptr, "r", "r", 1, 0.125, 8);
    EXPECT_EQ(relative.getLabel(), "dB");
    // Here the scale is logarithmic, and 1 is the geometric mean of 0.125 and 8.
    EXPECT_NEAR(relative.getNormalized(), 0.5, 1e-15);
    relative.setValue(8);
    EXPECT_EQ(relative.getDisplayString(), "18.1");
    relative.setValue(0.125);
    EXPECT_EQ(relative.getDisplayString(), "-18.1");

    QParam q(nullptr, "q", "q", 1, 0.0625, 32);
    q.setNormalized(0.5);
    EXPECT_NEAR(q.getValue(), std::sqrt(2.0), 1e-12);
    EXPECT_EQ(q.getDisplayString(), "1.41");
    EXPECT_EQ(q.getLabel(), "");

    PercentParam percent(nullptr, "p", "p", 0.25, 0, 1);
    EXPECT_EQ(percent.getDisplayString(), "25");
    EXPECT_EQ(percent.getLabel(), "%");

    TimeParam time(nullptr, "t", "t", 0.005, 0, 10);
    EXPECT_EQ(time.getDisplayString(), "5m");
    EXPECT_EQ(time.getLabel(), "s");
    // Times follow a fourth root, which gives short ones more room: 0.005 of 10 is the ratio
    // 0.0005, placed at about 0.15.
    EXPECT_NEAR(time.getNormalized(), std::pow(0.0005, 0.25), 1e-12);

    AngleParam angle(nullptr, "a", "a", 0, -180, 180);
    angle.setNormalized(0.75);
    // The angle is linear: -180 + 0.75 * 360 = 90.
    EXPECT_EQ(angle.getValue(), 90);
    EXPECT_EQ(angle.getDisplayString(), "90");

    RateParam rate(nullptr, "r", "r", 1, 0, 4);
    EXPECT_DOUBLE_EQ(rate.getNormalized(), 0.5);
    EXPECT_EQ(rate.getLabel(), "Hz");

    OctavesParam octaves(nullptr, "o", "o", 1, 0.25, 4);
    EXPECT_DOUBLE_EQ(octaves.getNormalized(), 0.5);
    MultiplierParam multiplier(nullptr, "m", "m", 1, 0.5, 2);
    EXPECT_DOUBLE_EQ(multiplier.getNormalized(), 0.5);
    OhmsParam ohms(nullptr, "o", "o", 4700, 1, 1e6);
    EXPECT_EQ(ohms.getDisplayString(), "4.7k");
    VoltageParam volts(nullptr, "v", "v", 0.5, 0.001, 10);
    // Values below 1 take a prefix as well, so half a volt reads 500m.
    EXPECT_EQ(volts.getDisplayString(), "500m");
    FaradsParam farads(nullptr, "c", "c", 4.7e-9, 1e-12, 1e-3);
    EXPECT_EQ(farads.getDisplayString(), "4.7n");
    AllpassGainParam allpass(nullptr, "a", "a", 0.5, -1, 1);
    // Linear from -1 to 1: (0.5 + 1) / 2 = 0.75.
    EXPECT_DOUBLE_EQ(allpass.getNormalized(), 0.75);
    EXPECT_EQ(allpass.getDisplayString(), "0.5");

    const std::pair<const Param*, const char*> labels[] = {
        {&octaves, "oct"}, {&multiplier, "x"}, {&ohms, "ohm"},   {&volts, "V"},
        {&farads, "F"},    {&angle, "deg"},    {&allpass, ""},
    };
    for (const auto& [param, label] : labels)
        EXPECT_EQ(param->getLabel(), label);
}
