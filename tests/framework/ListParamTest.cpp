/*
 * Tests a parameter that chooses from a list of items, each with a value, a value text and a
 * display text. The item can be set by value, by value text or by a normalised position, and
 * listeners of two kinds hear of changes: those logged as "T" get the value, those logged as "N"
 * the normalised one. Many tests clear the log after attaching listeners, so that it holds just
 * the calls under test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ListParam.h"
#include "framework/ParameterList.h"
#include "tests/framework/RecordingListener.h"

using Log = std::vector<std::string>;

namespace {

// Other is not added by the fixture, so it serves as the missing value.
enum class Shape { First = 0, Second = 1, Third = 2, Other = 7 };

std::ostream& operator<<(std::ostream& out, Shape shape) { return out << static_cast<int>(shape); }

// Built as the equaliser builds its band type.
class ShapeListTest : public ::testing::Test {
protected:
    ShapeListTest()
    {
        // Attached before the first item, so the log also covers the building of the list.
        param.addValueListener(recorder<Shape>(log, "T"));
        param.addItem(Shape::First, "Kestro A", "kestroA");
        param.addItem(Shape::Second, "Kestro B", "kestroB");
        param.addItem(Shape::Third, "Orfanidis", "orfanidis");
        param.setDefaultValue(Shape::Second);
    }

    Log log;
    ParameterList list;
    // Declared last because it uses the two members above; it is also destroyed first, while they
    // still exist.
    ListParam<Shape> param{&list, "type", "type"};
};

// Returns void because FAIL() leaves the function with a plain return.
void expectDuplicate(ListParam<Shape>& param, const char* valueText, const char* displayText)
{
    try {
        param.addItem(Shape::Other, valueText, displayText);
        FAIL() << valueText << " / " << displayText;
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "duplicate ListParam::addItem");
    }
}

} // namespace

TEST_F(ShapeListTest, FirstItemBecameCurrentThenTheDefault)
{
    EXPECT_EQ(log, (Log{"T:0", "T:0", "T:1"}));  // registration on the empty list, first item, default
    EXPECT_EQ(param.getValue(), Shape::Second);
    EXPECT_EQ(param.getValueString(), "Kestro B");
    EXPECT_EQ(param.getDisplayString(), "kestroB");
    // The second of three items sits at 1 / (3 - 1).
    EXPECT_EQ(param.getNormalized(), 0.5);
    EXPECT_EQ(param.getLabel(), "");
    EXPECT_EQ(list.get(0), &param);
}

TEST_F(ShapeListTest, NormalisedBuckets)
{
    // Three equal buckets: 0.33 * 3 = 0.99 falls in the first, 0.34 * 3 = 1.02 in the second. 1.0
    // belongs to the last, and values outside 0 to 1 go to the nearest end.
    const std::pair<double, Shape> cases[] = {
        {0.0, Shape::First}, {0.33, Shape::First}, {0.34, Shape::Second}, {0.67, Shape::Third},
        {1.0, Shape::Third}, {-3, Shape::First},   {7, Shape::Third},
    };
    for (const auto& [n, expected] : cases) {
        param.setNormalized(n);
        EXPECT_EQ(param.getValue(), expected) << n;
    }
    // The last case above left Third current, and Third is still expected after NaN.
    param.setNormalized(NAN);
    EXPECT_EQ(param.getValue(), Shape::Third);
    for (Shape s : {Shape::First, Shape::Second, Shape::Third}) {
        param.setValue(s);
        const double n = param.getNormalized();
        // Selects another item in between, so that the normalised value alone has to bring s back.
        param.setValue(s == Shape::First ? Shape::Third : Shape::First);
        param.setNormalized(n);
        EXPECT_EQ(param.getValue(), s);
    }
}

TEST_F(ShapeListTest, ValueTextMatchesExactlyOrResets)
{
    param.setValueString("Orfanidis");
    EXPECT_EQ(param.getValue(), Shape::Third);
    // Wrong case, an empty text and a trailing space all count as no match, and so does the
    // display text "orfanidis". Each falls back to the default, Second.
    for (const char* text : {"orfanidis", "kestro b", "", "Orfanidis "}) {
        param.setValue(Shape::Third);
        param.setValueString(text);
        EXPECT_EQ(param.getValue(), Shape::Second) << text;
    }
}

TEST_F(ShapeListTest, SetValueNotifiesOnceAndRefusesMissingValues)
{
    param.addListener(recorder<double>(log, "N"));
    log.clear();
    param.setValue(Shape::Third, false);
    // Repeating the current value must add nothing to the log.
    param.setValue(Shape::Third, false);
    EXPECT_EQ(log, (Log{"T:2", "N:1"}));

    try {
        param.setValue(Shape::Other, false);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "in ListParam::setValue");
    }
    // The second argument decides what a missing value does: false throws, true keeps the current
    // item.
    param.setValue(Shape::Other, true);
    EXPECT_EQ(param.getValue(), Shape::Third);
    EXPECT_THROW(param.setDefaultValue(Shape::Other), std::out_of_range);
    // Also shows that the refused default did not replace the old one.
    param.resetToDefault();
    EXPECT_EQ(param.getValue(), Shape::Second);
}

TEST_F(ShapeListTest, DuplicateTextsAreRefusedButValuesMayRepeat)
{
    // One repeated text is enough for refusal, whichever of the two it is, and the list keeps its
    // three items.
    expectDuplicate(param, "Kestro A", "new display");
    expectDuplicate(param, "new value", "kestroA");
    EXPECT_EQ(param.getNumItems(), 3);

    param.addItem(Shape::Second, "Again B", "againB");
    // Leaves Second first, so that the next call has to search for it. The earliest item with that
    // value is found, not the new one.
    param.setValue(Shape::Third);
    param.setValue(Shape::Second);
    EXPECT_EQ(param.getValueString(), "Kestro B");
    param.setValueString("Again B");
    EXPECT_EQ(param.getValueString(), "Kestro B");
}

TEST(ListParam, SingleItemAndDefaultItem)
{
    ListParam<int> param(nullptr, "one", "one");
    EXPECT_EQ(param.getValueString(), "");
    EXPECT_EQ(param.getValue(), 0);
    // Neither call may fail while there are no items to choose from.
    param.setNormalized(0.3);
    param.resetToDefault();

    param.addItem(5, "five", "5");
    // With one item there is no span to divide, and the middle is reported.
    EXPECT_EQ(param.getNormalized(), 0.5);
    for (double n : {0.0, 0.5, 1.0}) {
        param.setNormalized(n);
        EXPECT_EQ(param.getValue(), 5);
    }

    // The new item becomes current as well as default.
    param.addDefaultItem(6, "six", "6");
    EXPECT_EQ(param.getValue(), 6);
    param.setValue(5);
    param.resetToDefault();
    EXPECT_EQ(param.getValue(), 6);
}

TEST(ListParam, RemoveLastItemKeepsIndexesInside)
{
    Log log;
    ListParam<int> param(nullptr, "l", "l");
    param.addItem(10, "ten", "10");
    param.addItem(20, "twenty", "20");
    param.addItem(30, "thirty", "30");
    // Makes 30 both current and default, so its removal has to move both to the new last item, 20.
    param.setDefaultValue(30);
    param.addValueListener(recorder<int>(log, "T"));
    param.addListener(recorder<double>(log, "N"));
    log.clear();

    int removed = 0;
    ASSERT_TRUE(param.removeLastItem(removed));
    EXPECT_EQ(removed, 30);
    EXPECT_EQ(param.getValue(), 20);
    EXPECT_EQ(param.getValueString(), "twenty");
    EXPECT_EQ(log, (Log{"T:20", "N:1"}));
    // Steps away from 20, so that the reset proves the default moved too.
    param.setValue(10);
    param.resetToDefault();
    EXPECT_EQ(param.getValue(), 20);

    ASSERT_TRUE(param.removeLastItem(removed));
    ASSERT_TRUE(param.removeLastItem(removed));
    EXPECT_EQ(removed, 10);
    // An empty list is reported by the return value, not by an exception.
    EXPECT_FALSE(param.removeLastItem(removed));
    EXPECT_EQ(param.getDisplayString(), "");

    param.addItem(40, "forty", "40");  // as after construction: the first item is current
    EXPECT_EQ(param.getValue(), 40);
}

// A surviving current item keeps its value, but its normalised value moves
// with the shorter list: only the normalised listeners hear of it.
TEST(ListParam, RemoveLastItemTellsTheNormalisedValueOfASurvivingItem)
{
    struct Case {
        int current;
        Log expected;
    };
    // Item 20 goes from 1 / 2 to 1 / 1 when the list shrinks from three to two, hence "N:1". Item
    // 10 stays at 0, so nothing is sent.
    for (const Case& c : {Case{20, {"N:1"}}, Case{10, {}}}) {
        Log log;
        ListParam<int> param(nullptr, "l", "l");
        param.addItem(10, "ten", "10");
        param.addItem(20, "twenty", "20");
        param.addItem(30, "thirty", "30");
        param.setValue(c.current);
        param.addValueListener(recorder<int>(log, "T"));
        param.addListener(recorder<double>(log, "N"));
        log.clear();

        int removed = 0;
        ASSERT_TRUE(param.removeLastItem(removed));
        EXPECT_EQ(param.getValue(), c.current);
        EXPECT_EQ(log, c.expected) << c.current;
    }
}
