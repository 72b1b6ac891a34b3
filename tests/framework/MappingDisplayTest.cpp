/*
 * Checks the laws that turn a plain value into a normalised position and back, and then the
 * displays that turn a value into text. A mapping is given its range with each call, so the same
 * object can serve different ranges. The larger tests walk tables of cases and name the current
 * row through SCOPED_TRACE, so a failure can be traced to its input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "framework/Display.h"
#include "framework/Mapping.h"

namespace {

struct MappingCase {
    const char* name;
    std::shared_ptr<Mapping> mapping;
    double min;
    double max;
    double value;
    double normalized;
};

// These helpers return the base pointer type because the braced lists in the range-for loops below
// need elements of one common type.
std::shared_ptr<Mapping> linear() { return std::make_shared<LinearMapping>(); }
std::shared_ptr<Mapping> logarithmic() { return std::make_shared<LogarithmicMapping>(); }
std::shared_ptr<Mapping> root(double exponent) { return std::make_shared<RootMapping>(exponent); }
std::shared_ptr<Mapping> sqrtMapping() { return std::make_shared<SqrtMapping>(); }

} // namespace

TEST(Mapping, ConvertsBothWays)
{
    // Each row is one pair, read in both directions. For 750 in 20 to 20000 the ratios are 37.5
    // and 1000, giving ln(37.5)/ln(1000), about 0.525. For -1 in -4 to 4 the root of 1/4 is 0.5,
    // the sign makes it -0.5, and that lies a quarter of the way from -1 to 1.
    const MappingCase cases[] = {
        {"linear centre", linear(), -1, 1, 0, 0.5},
        {"linear quarter", linear(), -1, 1, -0.5, 0.25},
        {"log geometric mean", logarithmic(), 20, 20000, std::sqrt(20.0 * 20000.0), 0.5},
        {"log 750", logarithmic(), 20, 20000, 750, std::log(37.5) / std::log(1000.0)},
        {"sqrt", sqrtMapping(), 0, 4, 1, 0.5},
        {"root keeps sign", root(2), -4, 4, -1, 0.25},
        {"root 4", root(4), 0, 16, 1, 0.5},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.mapping->toNormalized(c.value, c.min, c.max), c.normalized, 1e-12);
        // The tolerance grows with the range, 2e-5 for a maximum of 20000, while the normalised
        // side above stays within 0 to 1 and can use a fixed one.
        EXPECT_NEAR(c.mapping->fromNormalized(c.normalized, c.min, c.max), c.value, 1e-9 * std::fabs(c.max));
    }
}

TEST(Mapping, EndsAreExactAndOnlyRootClamps)
{
    for (const auto& m : {linear(), logarithmic()}) {
        EXPECT_EQ(m->fromNormalized(0, 20, 20000), 20);
        EXPECT_EQ(m->fromNormalized(1, 20, 20000), 20000);
    }
    // Root laws need not hit the ends exactly but never leave the bounds.
    for (const auto& m : {sqrtMapping(), root(4), root(3)}) {
        // Positions a hair inside the ends are included because rounding there could push a result
        // past a bound.
        for (double n : {0.0, 1e-9, 0.5, 1 - 1e-9, 1.0}) {
            const double v = m->fromNormalized(n, 20, 20000);
            EXPECT_GE(v, 20);
            EXPECT_LE(v, 20000);
        }
    }
    EXPECT_EQ(sqrtMapping()->fromNormalized(1, 0, 4), 4);
    // Outside 0 to 1 the linear law simply continues, here to 20 - 0.5 * 19980 = -9970, and the
    // logarithmic law does likewise. Code that needs a value in range must limit the position
    // itself for these two; the root laws stop at the bounds.
    EXPECT_LT(linear()->fromNormalized(-0.5, 20, 20000), 20);
    EXPECT_GT(logarithmic()->fromNormalized(1.5, 20, 20000), 20000);
    EXPECT_EQ(sqrtMapping()->fromNormalized(1.5, 0, 4), 4);
    EXPECT_EQ(sqrtMapping()->fromNormalized(-0.5, 0, 4), 0);
    EXPECT_EQ(root(2)->fromNormalized(-0.5, -4, 4), -4);
}

TEST(Display, FormatsTable)
{
    const NormalDisplay normal;
    const DecibelDisplay decibel;
    const MilliDisplay milli;
    const PercentDisplay percent;
    const SiDisplay si;
    const ScaledDisplay scaled(2);
    struct Case {
        const Display& display;
        double value;
        const char* text;
    };
    // The normal display keeps three significant digits but never drops integer digits, so 99.99
    // becomes "100" and 1234.5 keeps four. Decibels are 20 * log10 of the factor: 0.125 gives
    // -18.06, shown as "-18.1", and a zero of either sign shows as "-oo". With SI prefixes, 999.7
    // rounds up to "1000" without moving on to "1k", and values beyond the prefixes fall back to
    // an exponent.
    const Case cases[] = {
        {normal, 0.70711, "0.707"},
        {normal, 12.3456, "12.3"},
        {normal, 750, "750"},
        {normal, 99.99, "100"},
        {normal, 99.4, "99.4"},
        {normal, 100.4, "100"},
        {normal, 1234.5, "1234"},  // fixed notation rounds half to even like printf
        {normal, -3.14159, "-3.14"},
        {normal, 0.0001234, "0.000123"},
        {decibel, 1, "0.0"},
        {decibel, 2, "6.0"},
        {decibel, 0.5, "-6.0"},
        {decibel, 0.125, "-18.1"},
        {decibel, 4, "12.0"},
        {decibel, 0, "-oo"},
        {decibel, -0.0, "-oo"},
        {milli, 0.0015, "1.5"},
        {percent, 0.5, "50"},
        {percent, 1.0 / 3.0, "33.3333"},
        {scaled, 1.25, "2.5"},
        {si, 0, "0"},
        {si, 1, "1"},
        {si, 0.001, "1m"},
        {si, 750, "750"},
        {si, 1000, "1k"},
        {si, 1500, "1.5k"},
        {si, 20000, "20k"},
        {si, 0.0047, "4.7m"},
        {si, 0.005, "5m"},
        {si, -1500, "-1.5k"},
        {si, 999.7, "1000"},
        {si, 2.2e-12, "2.2p"},
        {si, 3.3e-9, "3.3n"},
        {si, 4.7e-6, "4.7u"},
        {si, 1e6, "1M"},
        {si, 1e9, "1G"},
        {si, 1e12, "1T"},
        {si, 1e15, "1E15"},
        {si, 1e-15, "1E-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.display.format(c.value), c.text);
    }
}

TEST(Display, SiSurvivesNonFiniteValues)
{
    const SiDisplay si;
    EXPECT_EQ(si.format(INFINITY), "inf");
    EXPECT_EQ(si.format(-INFINITY), "-inf");
    // No particular spelling is required for NaN, only that some text comes back.
    EXPECT_FALSE(si.format(NAN).empty());
}
