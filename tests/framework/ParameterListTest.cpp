/*
 * Exercises ParameterList with four parameters that register themselves through the list pointer
 * given to their constructors. It covers access by index and id, name copies into fixed buffers,
 * normalised setting, and the trip through a Preset's text map. Storing turns each value into text
 * under its id, and loading goes the other way and also resets parameters whose id is missing.
 * Tests that watch notifications add listeners first and then clear the shared log, so that only
 * later calls count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/BoolParam.h"
#include "framework/IntegerParam.h"
#include "framework/ListParam.h"
#include "framework/ParameterList.h"
#include "framework/UnitParams.h"
#include "tests/framework/RecordingListener.h"

using Log = std::vector<std::string>;

namespace {

// Declaration order is registration order, so the indices used below are 0 frequency, 1 bypass, 2
// steps and 3 type. Inserting a member between them shifts those numbers.
class ListTest : public ::testing::Test {
protected:
    ListTest()
    {
        type.addItem(0, "Zero", "zero");
        type.addItem(1, "One", "one");
    }

    Log log;  // outlives the parameters, whose listeners log their destruction
    ParameterList list;
    FrequencyParam frequency{&list, "A:centerFreq", "A:center freq", 750, 20, 20000};
    OnOffParam bypass{&list, "A:bypass", "A:bypass", false};
    IntegerParam steps{&list, "steps", "Number of steps", "", 1, 0, 3};
    ListParam<int> type{&list, "type", "type"};
};

} // namespace

TEST(ParameterList, EmptyList)
{
    ParameterList list;
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.getNormalized(0), 0.0f);
    EXPECT_EQ(list.get(0), nullptr);
    EXPECT_EQ(list.find(""), nullptr);
    // The stale entry shows that storing replaces the map even when there is nothing to store.
    Preset preset{"p", {{"stale", "1"}}};
    list.storeValues(preset);
    EXPECT_TRUE(preset.values.empty());
    list.loadValues(Preset{"p", {{"x", "1"}}});
}

TEST_F(ListTest, ByIndexAccessAndRangeChecks)
{
    EXPECT_EQ(list.size(), 4);
    EXPECT_EQ(list.getName(0), "A:center freq");
    EXPECT_EQ(list.getLabel(0), "Hz");
    EXPECT_EQ(list.getDisplayString(0), "750");
    EXPECT_EQ(list.getDisplayString(1), "off");
    // The value 1 in the range 0 to 3 lies at 1/3.
    EXPECT_FLOAT_EQ(list.getNormalized(2), 1.0f / 3.0f);
    EXPECT_EQ(list.find("A:bypass"), &bypass);
    EXPECT_EQ(list.find("A:Bypass"), nullptr);

    // 4 is the first index past the end. The two extremes catch a range check that does arithmetic
    // on the index and wraps.
    for (int32_t index : {-1, 4, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        EXPECT_EQ(list.get(index), nullptr);
        EXPECT_EQ(list.getName(index), "");
        EXPECT_EQ(list.getLabel(index), "");
        EXPECT_EQ(list.getDisplayString(index), "");
        EXPECT_EQ(list.getNormalized(index), 0.0f);
        list.setNormalized(index, 0.5f);
    }
}

TEST_F(ListTest, CopiesCutToEightCharactersZeroPadded)
{
    // Eight characters plus the terminating zero. The buffer is filled with 'x' before each copy
    // so that a byte left unwritten shows up.
    char text[9];
    std::memset(text, 'x', sizeof text);
    list.copyName(2, text);  // "Number of steps"
    // The explicit length 9 keeps the zeros in the comparison; a string built from the literal
    // alone would end at the first one.
    EXPECT_EQ(std::string(text, 9), std::string("Number o\0", 9));

    std::memset(text, 'x', sizeof text);
    list.copyLabel(0, text);
    EXPECT_EQ(std::string(text, 9), std::string("Hz\0\0\0\0\0\0\0", 9));

    std::memset(text, 'x', sizeof text);
    list.copyDisplayString(1, text);
    EXPECT_EQ(std::string(text, 9), std::string("off\0\0\0\0\0\0", 9));

    std::memset(text, 'x', sizeof text);
    list.copyName(9, text);
    // An index out of range gives an empty text, and a null target must be accepted.
    EXPECT_EQ(text[0], 0);
    list.copyName(0, nullptr);
}

TEST_F(ListTest, SetNormalizedOnlyWithinZeroToOne)
{
    frequency.addValueListener(recorder<double>(log, "F"));
    log.clear();

    // The nearest float above 1 is already refused. Unlike setNormalized of a real or integer
    // parameter, which throws, the list drops a bad value silently.
    list.setNormalized(0, std::nextafter(1.0f, 2.0f));
    list.setNormalized(0, -0.0001f);
    list.setNormalized(0, std::numeric_limits<float>::quiet_NaN());
    list.setNormalized(0, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(frequency.getValue(), 750);

    list.setNormalized(0, 1.0f);
    EXPECT_EQ(frequency.getValue(), 20000);
    list.setNormalized(0, 0.0f);
    EXPECT_EQ(frequency.getValue(), 20);
    list.setNormalized(1, 1.0f);
    EXPECT_TRUE(bypass.getValue());
}

TEST_F(ListTest, StoreReplacesTheMapAndLoadRestoresOrDefaults)
{
    frequency.setValue(1234.5);
    bypass.setValue(true);
    steps.setValue(3);
    type.setValue(1);

    Preset preset{"p", {{"gone", "1"}}};
    list.storeValues(preset);
    // The stored texts are not the displayed ones for switches: bypass is "true", not "on". The
    // list parameter stores its item text "One", not the value 1 or the third argument "one".
    const std::map<std::string, std::string> expected = {
        {"A:bypass", "true"}, {"A:centerFreq", "1234.5"}, {"steps", "3"}, {"type", "One"}};
    EXPECT_EQ(preset.values, expected);

    // Every parameter is moved away first, so a load that skipped one would be noticed.
    frequency.setValue(20);
    bypass.setValue(false);
    steps.setValue(0);
    type.setValue(0);
    list.loadValues(preset);
    EXPECT_EQ(frequency.getValue(), 1234.5);
    EXPECT_TRUE(bypass.getValue());
    EXPECT_EQ(steps.getValue(), 3);
    EXPECT_EQ(type.getValue(), 1);

    // A missing id returns the parameter to its default; unknown ids do nothing.
    list.loadValues(Preset{"p", {{"A:bypass", "true"}, {"unknown", "7"}}});
    EXPECT_EQ(frequency.getValue(), 750);
    EXPECT_TRUE(bypass.getValue());
    EXPECT_EQ(steps.getValue(), 1);
    EXPECT_EQ(type.getValue(), 0);
}

TEST_F(ListTest, LoadNotifiesEachChangedParameterBeforeTheNext)
{
    frequency.addValueListener(recorder<double>(log, "F"));
    bypass.addValueListener(recorder<bool>(log, "B"));
    steps.addValueListener(recorder<int>(log, "S"));
    log.clear();
    list.loadValues(Preset{"p", {{"A:centerFreq", "100"}, {"steps", "1"}, {"A:bypass", "true"}}});
    // Notifications follow list order, not the sorted order of the map, where A:bypass comes
    // first. The loaded steps value 1 equals the current one, so S is not called.
    EXPECT_EQ(log, (Log{"F:100", "B:1"}));
}

TEST(ParameterList, LaterParameterWithTheSameIdWinsTheStoredText)
{
    ParameterList list;
    IntegerParam first(&list, "same", "first", "", 1, 0, 9);
    IntegerParam second(&list, "same", "second", "", 2, 0, 9);
    Preset preset;
    // Both write to the key "same" in list order, so the 2 of the second overwrites the 1 of the
    // first.
    list.storeValues(preset);
    EXPECT_EQ(preset.values.at("same"), "2");
}
