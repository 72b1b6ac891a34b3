/*
 * Holds one bounded real value and converts it between the host's 0..1 scale, the units shown to
 * the user and text. The mapping does the first conversion, the display the second and the display
 * text. Changes all pass through setValue, which checks the bounds, stores the value and then
 * notifies. The const conversions go by way of the stored unit and leave the parameter as it is,
 * so a host or a text field can ask what a value would become without setting it.
 */
#include "framework/RealParam.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "framework/NumberText.h"
#include "framework/ParamTextReader.h"
#include "framework/TextDiagnostics.h"
#include "framework/ValueTextReports.h"

namespace {

// Gains are stored as factors, which readers of the text take for decibels:
// 6 is +15.6 dB, and a master gain of 0 is silence.
void hintAtDecibels(const RealParam& param, const std::string& text, TextDiagnostics* diagnostics)
{
    if (!diagnostics)
        return;
    std::size_t end = 0;
    const std::optional<double> number = parseReal(text, &end);
    // Text after the number, as in "6 dB", has already brought a warning from readValueText, so no
    // hint is added.
    if (!number || !isBlank(std::string_view(text).substr(end)))
        return;
    // This is the number as written, before any clamping to the bounds.
    const double factor = *number;
    std::string hint;
    // Where the minimum is above 0, a written 0 has been clamped and reported instead, and this
    // hint would be untrue.
    if (factor == 0 && param.getMin() <= 0)
        hint = "factor 0 is silence; for 0 dB write 1";
    else if (factor >= 2 && factor <= 7 && factor == std::floor(factor)) {
        // For 6 the hint gives 20 * log10(6) = 15.6 dB and, for +6 dB, the factor 10^(6/20) =
        // 1.99526. Fractions such as 2.5 pass without a hint, and 1 is 0 dB either way.
        const std::string whole = formatInteger(static_cast<long long>(factor));
        hint = "factor " + whole + " is +" + formatFixed(20.0 * std::log10(factor), 1) + " dB; for +" + whole +
               " dB write " + formatGeneral(std::pow(10.0, factor / 20.0), 6);
    }
    if (!hint.empty())
        diagnostics->report(TextDiagnostics::Severity::hint, param.getId() + ": " + hint);
}

} // namespace

// The value starts at the default without a notification. The default must lie within min..max, or
// resetToDefault would throw through setValue. The mapping and the display are dereferenced
// without a check later on, so neither may be null.
RealParam::RealParam(ParameterList* list, const std::string& id, const std::string& name, const std::string& label,
                     double defaultValue, double min, double max, std::unique_ptr<Mapping> mapping,
                     std::unique_ptr<Display> display)
    : ValueParam<double>(list, id, name, label),
      value(defaultValue),
      min(min),
      max(max),
      defaultValue(defaultValue),
      mapping(std::move(mapping)),
      display(std::move(display))
{
}

RealParam::~RealParam() = default;

std::string RealParam::getValueString() const { return formatGeneral(value, 6); }

void RealParam::setValueString(const std::string& text) { readValueText(text, nullptr); }

void RealParam::readValueText(const std::string& text, TextDiagnostics* diagnostics)
{
    std::size_t end = 0;
    const std::optional<double> number = parseReal(text, &end);
    if (!number) {
        if (diagnostics)
            diagnostics->report(TextDiagnostics::Severity::warning,
                                unreadableValue(*this, text, formatGeneral(defaultValue, 6)));
        resetToDefault();
        return;
    }
    double v = *number;
    // Clamping comes before setValue, which would throw for a number beyond the bounds.
    if (v < min)
        v = min;
    else if (v > max)
        v = max;
    if (diagnostics) {
        if (!isBlank(std::string_view(text).substr(end)))
            diagnostics->report(TextDiagnostics::Severity::warning,
                                partlyReadValue(*this, text, end));
        // The two differ exactly when a bound was applied: 9.99999 with a maximum of 8 is reported
        // as clamped to 8.
        if (v != *number)
            diagnostics->report(TextDiagnostics::Severity::warning,
                                clampedValue(*this, formatGeneral(*number, 6), formatGeneral(min, 6),
                                             formatGeneral(max, 6), formatGeneral(v, 6)));
    }
    // The reports above come first, so they are made even when the value turns out equal to the
    // present one and setValue returns early.
    setValue(v);
    if (isDecibels())
        hintAtDecibels(*this, text, diagnostics);
}

std::string RealParam::getDisplayString() const { return display->format(value); }

void RealParam::resetToDefault() { setValue(defaultValue); }

double RealParam::getNormalized() const { return mapping->toNormalized(value, min, max); }

void RealParam::setNormalized(double normalized) { setValue(mapping->fromNormalized(normalized, min, max)); }

double RealParam::normalizedOf(double v) const { return mapping->toNormalized(limited(v, min, max), min, max); }

double RealParam::getValue() const { return value; }

void RealParam::setValue(double v)
{
    // A NaN would poison every listener downstream; refuse it like a value out of range.
    if (!(v >= min && v <= max))
        throw std::out_of_range("in RealParam::setValue");
    // The early return also ends the recursion when a listener sets the same value again.
    if (v == value)
        return;
    // The value must be stored before the calls below, because notifyValueListeners passes on what
    // getValue returns.
    value = v;
    notifyValueListeners();
    notifyListeners();
}

double RealParam::getMin() const { return min; }

double RealParam::getMax() const { return max; }

std::optional<double> RealParam::valueOfText(std::string_view text) const
{
    const std::string_view trimmed = ParamTextReader::trim(text);
    if (trimmed.empty())
        return std::nullopt;
    // The result is not clamped here; normalizedOfText and plainOfText limit it to the bounds
    // themselves.
    return display->read(trimmed, getLabel());
}

std::string RealParam::describeTypedText() const { return display->describeTypedText(getLabel()); }

double RealParam::valueOfNormalized(double normalized) const noexcept
{
    // The input is limited to 0..1 and the result to min..max, so a mapping that rounds slightly
    // past an end still gives a value setValue accepts.
    return limited(mapping->fromNormalized(limited(normalized, 0.0, 1.0), min, max), min, max);
}

double RealParam::valueOfPlain(double plain) const noexcept
{
    // The flag tells the display whether the range reaches down to 0, the case minimumIsSilence
    // reports for a decibel display.
    return limited(display->fromShownUnits(plain, min <= 0), min, max);
}

double RealParam::getDefaultNormalized() const { return mapping->toNormalized(defaultValue, min, max); }

// A negative scale would turn the bounds round.
double RealParam::getPlainMin() const { return std::min(display->toShownUnits(min), display->toShownUnits(max)); }

// With a scale of -1, bounds of 2 and 10 are shown as -2 and -10, so the shown maximum comes from
// min.
double RealParam::getPlainMax() const { return std::max(display->toShownUnits(min), display->toShownUnits(max)); }

double RealParam::getPlainDefault() const { return display->toShownUnits(defaultValue); }

double RealParam::getPlainValue() const { return display->toShownUnits(value); }

bool RealParam::isLogarithmic() const { return mapping->isLogarithmic() && !display->showsDecibels(); }

bool RealParam::isDecibels() const { return display->showsDecibels(); }

bool RealParam::minimumIsSilence() const { return display->showsDecibels() && min <= 0; }

double RealParam::plainOfNormalized(double normalized) const noexcept
{
    return display->toShownUnits(valueOfNormalized(normalized));
}

double RealParam::normalizedOfPlain(double plain) const noexcept
{
    // The way back from plainOfNormalized: shown units to the stored value, limited to the bounds,
    // then to 0..1.
    return mapping->toNormalized(valueOfPlain(plain), min, max);
}

std::string RealParam::textOfNormalized(double normalized) const
{
    return display->format(valueOfNormalized(normalized));
}

std::string RealParam::textOfPlain(double plain) const { return display->format(valueOfPlain(plain)); }

std::string RealParam::labelledTextOfPlain(double plain) const
{
    return display->withLabel(textOfPlain(plain), getLabel());
}

// Same format as getValueString, so this is the text to store and not the one to show.
std::string RealParam::valueTextOfPlain(double plain) const { return formatGeneral(valueOfPlain(plain), 6); }

std::optional<double> RealParam::normalizedOfText(std::string_view text) const
{
    const std::optional<double> v = valueOfText(text);
    if (!v)
        return std::nullopt;
    return normalizedOf(*v);
}

std::optional<double> RealParam::plainOfText(std::string_view text) const
{
    const std::optional<double> v = valueOfText(text);
    if (!v)
        return std::nullopt;
    return display->toShownUnits(limited(*v, min, max));
}
