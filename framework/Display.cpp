/*
 * Turns numeric values into the text shown to a user and reads typed text back, with one class for
 * each notation. format gives the number alone and withLabel adds the unit; read goes the other
 * way, leaving the parsing to ParamTextReader and returning a value in the parameter's own units,
 * or nullopt. The objects hold no state that changes, so calls do not depend on each other.
 */
#include "framework/Display.h"

#include <cmath>

#include "framework/HostDecibels.h"
#include "framework/NumberText.h"
#include "framework/ParamTextReader.h"

namespace {

// Three significant digits below 100, whole numbers from 100 on.
std::string formatThreeDigits(double value) { return value < 100 ? formatGeneral(value, 3) : formatFixed(value, 0); }

} // namespace

std::optional<double> Display::read(std::string_view text, const std::string& label) const
{
    return ParamTextReader::readNumber(text, label);
}

std::string Display::withLabel(const std::string& shown, const std::string& label) const
{
    return label.empty() ? shown : shown + " " + label;
}

std::string Display::describeTypedText(const std::string& label) const
{
    return label.empty() ? std::string("a plain number") : "a number in " + label;
}

std::string NormalDisplay::format(double value) const { return formatThreeDigits(value); }

std::string DecibelDisplay::format(double value) const
{
    // The logarithm of 0 is minus infinity, so silence gets its own text. Other gains are
    // computed: 2 gives "6.0" and 0.5 gives "-6.0".
    if (value == 0)
        return "-oo";
    return formatFixed(20 * std::log10(value), 1);
}

std::optional<double> DecibelDisplay::read(std::string_view text, const std::string& label) const
{
    return ParamTextReader::readDecibels(text, label);
}

double DecibelDisplay::toShownUnits(double value) const { return HostDecibels::ofGain(value); }

double DecibelDisplay::fromShownUnits(double shown, bool rangeReachesSilence) const
{
    return HostDecibels::toGain(shown, rangeReachesSilence);
}

std::string DecibelDisplay::describeTypedText(const std::string&) const
{
    return "a gain in dB (+6, -3dB, -inf) or a factor (2x)";
}

std::string SiDisplay::format(double value) const
{
    const bool negative = value < 0;
    // The loops below compare magnitudes, so the sign is taken off here and put back as text.
    double x = std::fabs(value);
    // Zero has to leave early, since multiplying it by 1000 never brings it up to 1.
    if (x == 0)
        return "0";
    // Outside the finite range the loops below would never end.
    if (!std::isfinite(x))
        return formatGeneral(value, 3);
    // Counts the powers of 1000 taken out, leaving x from 1 to below 1000: 1500 becomes 1.5 with e
    // = 1, and 0.002 becomes 2 with e = -1.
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
    // The empty prefix sits at index 4, hence the offset. Beyond the table the power of ten is
    // written out: e = 5 adds "E15".
    if (e >= -4 && e <= 4)
        text += prefixes[e + 4];
    else
        text += "E" + formatInteger(3LL * e);
    return text;
}

std::optional<double> SiDisplay::read(std::string_view text, const std::string& label) const
{
    return ParamTextReader::readSiNumber(text, label);
}

std::string SiDisplay::withLabel(const std::string& shown, const std::string& label) const
{
    if (label.empty())
        return shown;
    // What follows the last digit is the prefix. "1.5E18" ends in a digit, so its label simply
    // follows after a space; a text without digits is handled the same way.
    const std::size_t lastDigit = shown.find_last_of("0123456789");
    if (lastDigit == std::string::npos)
        return shown + " " + label;
    const std::size_t digits = lastDigit + 1;
    return shown.substr(0, digits) + " " + shown.substr(digits) + label;
}

std::string SiDisplay::describeTypedText(const std::string& label) const
{
    // For the label "Hz" the result is "a number in Hz (1000, 1.5k, 1.5kHz)".
    const std::string in = label.empty() ? std::string() : " in " + label;
    return "a number" + in + " (1000, 1.5k, 1.5k" + label + ")";
}

// The scale must not be 0, because read and fromShownUnits divide by it.
ScaledDisplay::ScaledDisplay(double scale) : scale(scale) {}

std::string ScaledDisplay::format(double value) const { return formatGeneral(value * scale, 6); }

// The number as shown: 50 is 50 %, the value 0.5.
std::optional<double> ScaledDisplay::read(std::string_view text, const std::string& label) const
{
    const std::optional<double> shown = ParamTextReader::readNumber(text, label);
    if (!shown)
        return std::nullopt;
    return *shown / scale;
}

MilliDisplay::MilliDisplay() : ScaledDisplay(1000.0) {}

PercentDisplay::PercentDisplay() : ScaledDisplay(100.0) {}
