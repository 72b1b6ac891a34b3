/*
 * Covers the integer and switch parameters: the mapping to and from 0 to 1, text reading and
 * notification. An integer range is divided into equally wide buckets, one per value, so each
 * value must survive the trip through its normalised form. Integers throw on values outside their
 * range, whereas a switch takes any normalised number and compares it with one half. Unreadable
 * text leads to the default in both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/BoolParam.h"
#include "framework/IntegerParam.h"
#include "tests/framework/RecordingListener.h"

using Log = std::vector<std::string>;

TEST(IntegerParam, StartsAtTheDefault)
{
    IntegerParam param(nullptr, "n", "count", "", 1, 0, 3);
    EXPECT_EQ(param.getValue(), 1);
    EXPECT_EQ(param.getValueString(), "1");
    EXPECT_EQ(param.getDisplayString(), "1");
    EXPECT_DOUBLE_EQ(param.getNormalized(), 1.0 / 3.0);
}

TEST(IntegerParam, NormalisedBucketsRoundTrip)
{
    IntegerParam param(nullptr, "n", "count", "", 1, 0, 3);
    // Four values give buckets 0.25 wide, so 0.2499 is still 0 and 0.25 is already 1. At 1.0 the
    // product 1.0 * 4 would be 4, one past the maximum, and has to end at 3.
    const std::pair<double, int> cases[] = {{0.0, 0}, {0.25, 1}, {0.5, 2}, {0.99, 3}, {1.0, 3}, {0.2499, 0}};
    for (const auto& [normalized, expected] : cases) {
        param.setNormalized(normalized);
        EXPECT_EQ(param.getValue(), expected) << normalized;
    }
    for (int v = 0; v <= 3; ++v) {
        param.setValue(v);
        const double n = param.getNormalized();
        // Leaves v before setting it again, so the check cannot pass on the old value. The way
        // back works because 2 is reported as 2/3, and 2/3 * 4 = 2.67 falls into bucket 2.
        param.setValue(v == 0 ? 3 : 0);
        param.setNormalized(n);
        EXPECT_EQ(param.getValue(), v);
    }

    IntegerParam wide(nullptr, "w", "w", "", -100, -100, 100);
    for (int v = -100; v <= 100; ++v) {
        wide.setValue(v);
        const double n = wide.getNormalized();
        wide.setValue(v == 0 ? 1 : 0);
        wide.setNormalized(n);
        // ASSERT ends the test at the first mismatch instead of reporting up to 201 of them.
        ASSERT_EQ(wide.getValue(), v);
    }
}

TEST(IntegerParam, RefusesValuesOutOfRange)
{
    Log log;
    IntegerParam param(nullptr, "n", "count", "", 1, 0, 3);
    param.addValueListener(recorder<int>(log, "L"));
    log.clear();
    try {
        param.setValue(4);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "in IntegerParam::setValue");
    }
    EXPECT_THROW(param.setValue(-1), std::out_of_range);
    EXPECT_THROW(param.setNormalized(1.5), std::out_of_range);
    EXPECT_THROW(param.setNormalized(-0.5), std::out_of_range);
    EXPECT_THROW(param.setNormalized(NAN), std::out_of_range);
    // A number this large must be refused before it is converted to an integer, where it would not
    // fit.
    EXPECT_THROW(param.setNormalized(1e300), std::out_of_range);
    EXPECT_EQ(param.getValue(), 1);
    EXPECT_TRUE(log.empty());

    // As with RealParam, a default outside the range is accepted at construction and refused on
    // reset.
    IntegerParam badDefault(nullptr, "b", "b", "", 9, 0, 3);
    EXPECT_THROW(badDefault.resetToDefault(), std::out_of_range);
}

TEST(IntegerParam, ValueStringReadsClampsOrResets)
{
    IntegerParam param(nullptr, "n", "count", "", 1, 0, 3);
    // "12abc" is read as 12 and clamped to 3. "99999999999" does not fit the integer type and
    // gives the default 1, not the maximum.
    const std::pair<const char*, int> cases[] = {
        {"2", 2}, {" 3", 3}, {"-5", 0}, {"12abc", 3}, {"abc", 1}, {"", 1}, {"99999999999", 1}, {"+2", 2},
    };
    for (const auto& [text, expected] : cases) {
        // Starts from a value other than the expected one, so that a call without effect fails.
        param.setValue(expected == 1 ? 2 : 1);
        param.setValueString(text);
        EXPECT_EQ(param.getValue(), expected) << text;
    }
}

TEST(IntegerParam, SingleValueRange)
{
    IntegerParam param(nullptr, "n", "n", "", 5, 5, 5);
    // With min equal to max the usual division would be by zero; the middle is reported instead.
    EXPECT_EQ(param.getNormalized(), 0.5);
    for (double n : {0.0, 0.3, 0.999, 1.0}) {
        param.setNormalized(n);
        EXPECT_EQ(param.getValue(), 5);
    }
}

TEST(IntegerParam, FullInt32RangeDoesNotOverflow)
{
    // The span is 2^32 - 1, more than int32 can hold, so the difference and the bucket number need
    // a wider type.
    IntegerParam param(nullptr, "n", "n", "", 0, INT32_MIN, INT32_MAX);
    param.setNormalized(0);
    EXPECT_EQ(param.getValue(), INT32_MIN);
    param.setNormalized(1);
    EXPECT_EQ(param.getValue(), INT32_MAX);
    EXPECT_DOUBLE_EQ(param.getNormalized(), 1.0);
    // The largest double below 1 times 2^32 lies just under 2^32, so rounding down still gives the
    // last bucket.
    param.setNormalized(std::nextafter(1.0, 0.0));
    EXPECT_EQ(param.getValue(), INT32_MAX);
    param.setNormalized(0.5);
    // -2^31 + 0.5 * 2^32 = 0.
    EXPECT_EQ(param.getValue(), 0);
    param.setValueString("-2147483648");
    EXPECT_EQ(param.getValue(), INT32_MIN);
}

TEST(BoolParam, TextsPerVariant)
{
    BoolParam plain(nullptr, "b", "b", true);
    OnOffParam onOff(nullptr, "o", "o", false);
    YesNoParam yesNo(nullptr, "y", "y", true);
    EXPECT_EQ(plain.getDisplayString(), "true");
    EXPECT_EQ(onOff.getDisplayString(), "off");
    // Only the display differs between the variants; the stored text is true or false for an
    // OnOffParam too.
    EXPECT_EQ(onOff.getValueString(), "false");
    EXPECT_EQ(onOff.getNormalized(), 0.0);
    EXPECT_EQ(yesNo.getDisplayString(), "yes");
    EXPECT_EQ(yesNo.getLabel(), "");

    onOff.setNormalized(0.5);
    EXPECT_EQ(onOff.getDisplayString(), "on");
    EXPECT_EQ(onOff.getValueString(), "true");
    // The position 0.5 is not kept: the switch turns on and then reports 1.
    EXPECT_EQ(onOff.getNormalized(), 1.0);
    yesNo.setValue(false);
    EXPECT_EQ(yesNo.getDisplayString(), "no");
    plain.setValue(false);
    EXPECT_EQ(plain.getDisplayString(), "false");
}

TEST(BoolParam, NormalisedAndTextReading)
{
    OnOffParam param(nullptr, "o", "o", true);
    // NaN fails the comparison with 0.5 and so gives false, without the exception the numeric
    // parameters throw.
    const std::pair<double, bool> normalised[] = {{0.4999, false}, {0.5, true}, {1.0, true}, {0.0, false}, {NAN, false}};
    for (const auto& [n, expected] : normalised) {
        param.setNormalized(n);
        EXPECT_EQ(param.getValue(), expected) << n;
    }

    // The default is true, so a text that cannot be read, such as "True", ends up as true as well.
    const std::pair<const char*, bool> texts[] = {
        {"false", false}, {"true", true}, {"True", true}, {"1", true}, {"", true}, {"true ", true},
    };
    for (const auto& [text, expected] : texts) {
        param.setValue(!expected);
        param.setValueString(text);
        EXPECT_EQ(param.getValue(), expected) << '"' << text << '"';
    }
}

TEST(BoolParam, NotifiesOnlyRealChangesTypedFirst)
{
    Log log;
    OnOffParam param(nullptr, "o", "o", false);
    param.addListener(recorder<double>(log, "N"));
    param.addValueListener(recorder<bool>(log, "T"));
    log.clear();
    param.setValue(false);
    param.setNormalized(0.2);
    // An unreadable text resets to the default false, which is already the value, so this is no
    // change either.
    param.setValueString("nonsense");
    EXPECT_TRUE(log.empty());
    param.setValue(true);
    param.setValue(false);
    // The typed listener T comes first although N was added before it. N receives the normalised
    // value, 1 or 0.
    EXPECT_EQ(log, (Log{"T:1", "N:1", "T:0", "N:0"}));
}
