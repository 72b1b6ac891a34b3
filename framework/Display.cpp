/*
 * Turns numbers into display text by decibel, SI-prefix, fixed-scale or three-digit rules; the
 * formatters keep no state beyond a constant scale.
 */
#include "framework/Display.h"

#include <cmath>

#include "framework/NumberText.h"

namespace {

// Three significant digits below 100, whole numbers from 100 on.
std::string formatThreeDigits(double value) { return value < 100 ? formatGeneral(value, 3) : formatFixed(value, 0); }

} // namespace

std::string NormalDisplay::format(double value) const { return formatThreeDigits(value); }

std::string DecibelDisplay::format(double value) const
{
    if (value == 0)
        return "-oo";
    return formatFixed(20 * std::log10(value), 1);
}

std::string SiDisplay::format(double value) const
{
    const bool negative = value < 0;
    double x = std::fabs(value);
    // Zero has to leave here, since multiplying it by 1000 would never end the second loop.
    if (x == 0)
        return "0";
    // Outside the finite range the loops below would never end.
    if (!std::isfinite(x))
        return formatGeneral(value, 3);
    // e counts steps of 1000: 0.0025 becomes 2.5 with e = -1, and prefixes[3] makes it "2.5m".
    int e = 0;
    while (x >= 1000) {
        x /= 1000;
        ++e;
    }
    while (x < 1) {
        x *= 1000;
        --e;
    }
    static const char* const prefixes[] = {"p", "n", "u", "m", "", "k", "M", "G", "T"};
    std::string text = negative ? "-" : "";
    text += formatThreeDigits(x);
    // Beyond the table the power of ten is written out: 2e15 ends at e = 5 and gives "2E15".
    if (e >= -4 && e <= 4)
        text += prefixes[e + 4];
    else
        text += "E" + formatInteger(3LL * e);
    return text;
}

ScaledDisplay::ScaledDisplay(double scale) : scale(scale) {}

std::string ScaledDisplay::format(double value) const { return formatGeneral(value * scale, 6); }

MilliDisplay::MilliDisplay() : ScaledDisplay(1000.0) {}

PercentDisplay::PercentDisplay() : ScaledDisplay(100.0) {}
