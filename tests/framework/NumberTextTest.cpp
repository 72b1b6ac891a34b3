/*
 * Checks the number formatting and parsing helpers on plain input, then repeats key cases under a
 * locale that writes a decimal comma and groups digits. The last test also goes through displays
 * and parameters, since their texts must stay the same whatever locale the process has set.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <cmath>
#include <locale>
#include <optional>
#include <string>

#include "framework/Display.h"
#include "framework/IntegerParam.h"
#include "framework/NumberText.h"
#include "tests/framework/CommaLocale.h"
#include "framework/UnitParams.h"

TEST(NumberText, FormatsLikePrintfInTheClassicLocale)
{
    EXPECT_EQ(formatGeneral(750, 6), "750");
    EXPECT_EQ(formatGeneral(0.0625, 6), "0.0625");
    EXPECT_EQ(formatGeneral(1234.5678, 6), "1234.57");
    EXPECT_EQ(formatGeneral(632.45553, 6), "632.456");
    // Six significant digits cannot hold a seven-digit integer part, so the general format
    // switches to an exponent.
    EXPECT_EQ(formatGeneral(1234567, 6), "1.23457e+06");
    EXPECT_EQ(formatGeneral(0.00001, 6), "1e-05");
    EXPECT_EQ(formatGeneral(-0.5, 3), "-0.5");
    // 2.25 is exact in binary and so a true tie, which goes to the even digit: "2.2", not "2.3".
    EXPECT_EQ(formatFixed(2.25, 1), "2.2");
    EXPECT_EQ(formatFixed(-18.0618, 1), "-18.1");
    EXPECT_EQ(formatFixed(1e7, 0), "10000000");
    // 301 integer digits, the point and one decimal make 303 characters, so the result can be far
    // longer than a typical number buffer.
    EXPECT_EQ(formatFixed(1e300, 1).size(), 303u);
    EXPECT_EQ(formatInteger(-2147483648LL), "-2147483648");
    EXPECT_EQ(formatInteger(0), "0");
}

TEST(NumberText, ParsesRealPrefixes)
{
    struct Case {
        const char* text;
        std::optional<double> value;
        // Counts the characters consumed, leading white space included: three blanks and "100"
        // give 6. It is compared only for rows that parse.
        std::size_t end;
    };
    // Parsing stops at the first character that cannot continue the number, so "1,5" reads as 1
    // and "0x10" as 0. A started but empty exponent, as in "1e", rejects the whole text and does
    // not fall back to 1. Overflow is rejected too, and so is a nonzero value that would vanish to
    // zero, whereas "0e-400" is a real zero and 1e-310 is still representable.
    const Case cases[] = {
        {"750", 750, 3},
        {"750Hz", 750, 3},
        {" \t\n100", 100, 6},
        {"+2.5", 2.5, 4},
        {"-2.5e3", -2500, 6},
        {".5", 0.5, 2},
        {"5.", 5, 2},
        {"1E+2x", 100, 4},
        {"1e-2", 0.01, 4},
        {"1,5", 1, 1},
        {"1.2.3", 1.2, 3},
        {"0e-400", 0, 6},
        {"1e-310", 1e-310, 6},
        {"1e", std::nullopt, 0},
        {"1e+", std::nullopt, 0},
        {"2Ex", std::nullopt, 0},
        {"1e400", std::nullopt, 0},
        {"-1e400", std::nullopt, 0},
        {"1e-400", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"   ", std::nullopt, 0},
        {"abc", std::nullopt, 0},
        {".", std::nullopt, 0},
        {"-", std::nullopt, 0},
        {"+-1", std::nullopt, 0},
        {"inf", std::nullopt, 0},
        {"nan", std::nullopt, 0},
        {"0x10", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::size_t end = 0;
        const std::optional<double> value = parseReal(c.text, &end);
        // Stops the test on a mismatch, so that both optionals hold a value when they are
        // dereferenced below.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_EQ(*value, *c.value);
            EXPECT_EQ(end, c.end);
        }
    }
}

TEST(NumberText, ParsesIntegersLikeAnInputStream)
{
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // Takes the leading integer and ignores the rest, so "4.9" gives 4 without rounding. Both
    // 32-bit limits are accepted and one step beyond either is refused, not clamped. A sign must
    // be followed directly by a digit.
    const Case cases[] = {
        {"2", 2},
        {" 3", 3},
        {"-5", -5},
        {"+7", 7},
        {"12abc", 12},
        {"4.9", 4},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseInteger(c.text), c.value);
    }
}


TEST_F(CommaLocale, TextsKeepThePointAndNoGrouping)
{
    // A machine may have no such C locale installed. The test then goes on with the C++ locale
    // alone instead of failing.
    if (cLocaleHasComma) {
        char cText[16];
        std::snprintf(cText, sizeof cText, "%.1f", 1.5);
        EXPECT_STREQ(cText, "1,5") << "the C locale should now write a comma";
    } else {
        std::cout << "no C locale with a decimal comma here; testing the C++ locale only\n";
    }
    std::ostringstream cppText;
    cppText << 1234.5;
    // Proves that the locale really is in force; without this the expectations below could pass
    // while testing nothing.
    EXPECT_EQ(cppText.str(), "1.234,5") << "the global C++ locale should now group and write a comma";

    EXPECT_EQ(formatGeneral(1234.5678, 6), "1234.57");
    EXPECT_EQ(formatFixed(-1234.25, 1), "-1234.2");
    EXPECT_EQ(formatInteger(1234567), "1234567");
    EXPECT_EQ(parseReal("1234.5"), 1234.5);
    EXPECT_EQ(parseReal("1,5"), 1.0);

    EXPECT_EQ(NormalDisplay().format(0.70711), "0.707");
    EXPECT_EQ(NormalDisplay().format(12345), "12345");
    EXPECT_EQ(DecibelDisplay().format(0.125), "-18.1");
    EXPECT_EQ(SiDisplay().format(1500), "1.5k");
    EXPECT_EQ(PercentDisplay().format(1.0 / 3.0), "33.3333");

    FrequencyParam frequency(nullptr, "f", "f", 1234.5678, 20, 20000);
    EXPECT_EQ(frequency.getValueString(), "1234.57");
    frequency.setValueString("2500.5");
    EXPECT_EQ(frequency.getValue(), 2500.5);
    frequency.setValueString("15000");
    EXPECT_EQ(frequency.getValueString(), "15000");

    IntegerParam count(nullptr, "n", "n", "", 1234567, 0, 2000000000);
    EXPECT_EQ(count.getValueString(), "1234567");
    // Read with this locale's grouping the text would mean 1234. The expected 1 shows that the
    // point ends the integer.
    count.setValueString("1.234");
    EXPECT_EQ(count.getValue(), 1);
}
