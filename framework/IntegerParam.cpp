/*
 * Holds a whole number within inclusive bounds and converts it between preset text, typed text,
 * and the normalised and plain scales. Each change after construction passes through setValue,
 * which checks the bounds and notifies listeners. The ways in differ in strictness: preset text is
 * clamped, while normalised and stored numbers that lead out of bounds throw. The conversions for
 * hosts limit their input instead and leave the value alone.
 */
#include "framework/IntegerParam.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/NumberText.h"
#include "framework/ParamTextReader.h"
#include "framework/ValueTextReports.h"

// The bounds are not checked here. Callers must pass min <= defaultValue <= max, or resetToDefault
// will throw from setValue.
IntegerParam::IntegerParam(ParameterList* list, const std::string& id, const std::string& name,
                           const std::string& label, int32_t defaultValue, int32_t min, int32_t max)
    : ValueParam<int>(list, id, name, label), value(defaultValue), defaultValue(defaultValue), min(min), max(max)
{
}

std::string IntegerParam::getValueString() const { return formatInteger(value); }

void IntegerParam::setValueString(const std::string& text) { readValueText(text, nullptr); }

void IntegerParam::readValueText(const std::string& text, TextDiagnostics* diagnostics)
{
    std::size_t end = 0;
    // end receives the position where the number stopped, which the check for leftover text below
    // relies on.
    const std::optional<int32_t> number = parseInteger(text, &end);
    if (!number) {
        if (diagnostics)
            diagnostics->report(TextDiagnostics::Severity::warning,
                                unreadableValue(*this, text, formatInteger(defaultValue)));
        resetToDefault();
        return;
    }
    int32_t v = *number;
    // Clamped before setValue, which would throw for a number outside the bounds.
    if (v < min)
        v = min;
    else if (v > max)
        v = max;
    // One text can earn both warnings: with bounds 0 to 10, "12abc" is reported as partly read and
    // as clamped to 10.
    if (diagnostics) {
        if (!isBlank(std::string_view(text).substr(end)))
            diagnostics->report(TextDiagnostics::Severity::warning,
                                partlyReadValue(*this, text, end));
        if (v != *number)
            diagnostics->report(TextDiagnostics::Severity::warning,
                                clampedValue(*this, formatInteger(*number), formatInteger(min), formatInteger(max),
                                             formatInteger(v)));
    }
    setValue(v);
}

std::string IntegerParam::getDisplayString() const { return getValueString(); }

void IntegerParam::resetToDefault() { setValue(defaultValue); }

double IntegerParam::getNormalized() const
{
    // A range of one value would divide by zero below, so it sits at the middle of the scale.
    if (max == min)
        return 0.5;
    // Widened to double before subtracting, since max - min can overflow int32_t. With bounds 0 to
    // 4, the value 1 gives 0.25.
    return (static_cast<double>(value) - min) / (static_cast<double>(max) - min);
}

void IntegerParam::setNormalized(double normalized)
{
    // The top end needs its own case: the bucket formula would give max + 1 for 1.0.
    if (normalized == 1.0) {
        setValue(max);
        return;
    }
    // Both bounds count, hence the + 1. Bounds 0 to 4 make five buckets, each 0.2 wide, so 0.25
    // gives trunc(1.25) = 1, the value that getNormalized reports as 0.25.
    const double count = static_cast<double>(max) - min + 1;
    // Truncate in double: a NaN or a far-off n must reach setValue's range
    // check instead of an undefined conversion to int.
    const double target = static_cast<double>(min) + std::trunc(normalized * count);
    // Written as a negated range test so that a NaN, which fails both comparisons, throws as well.
    if (!(target >= min && target <= max))
        throw std::out_of_range("in IntegerParam::setValue");
    setValue(static_cast<int>(target));
}

int IntegerParam::getValue() const { return value; }

void IntegerParam::setValue(int v)
{
    if (v < min || v > max)
        throw std::out_of_range("in IntegerParam::setValue");
    if (v == value)
        return;
    value = v;
    notifyValueListeners();
    notifyListeners();
}

std::optional<double> IntegerParam::valueOfText(std::string_view text) const
{
    const std::string_view trimmed = ParamTextReader::trim(text);
    if (trimmed.empty())
        return std::nullopt;
    return ParamTextReader::readWholeNumber(trimmed, getLabel());
}

std::string IntegerParam::describeTypedText() const
{
    return getLabel().empty() ? std::string("a whole number") : "a whole number in " + getLabel();
}

void IntegerParam::setStoredValue(double stored)
{
    // Tested before rounding: with max 10, a stored 10.4 throws although it would round to 10.
    if (!(stored >= min && stored <= max))
        throw std::out_of_range("in IntegerParam::setValue");
    setValue(static_cast<int>(std::round(stored)));
}

int32_t IntegerParam::getStepCount() const
{
    // The full int32_t range has 2^32 - 1 steps, so the difference is taken in 64 bits and then
    // capped at INT32_MAX.
    const int64_t steps = static_cast<int64_t>(max) - min;
    return static_cast<int32_t>(std::clamp<int64_t>(steps, 0, INT32_MAX));
}

double IntegerParam::normalizedOfWhole(double whole) const noexcept
{
    if (max == min)
        return 0.5;
    return (whole - min) / (static_cast<double>(max) - min);
}

double IntegerParam::getDefaultNormalized() const { return normalizedOfWhole(defaultValue); }

double IntegerParam::plainOfNormalized(double normalized) const noexcept
{
    const double n = limited(normalized, 0.0, 1.0);
    if (n == 1.0)
        return max;
    const double count = static_cast<double>(max) - min + 1;
    return limited(static_cast<double>(min) + std::trunc(n * count), min, max);
}

double IntegerParam::normalizedOfPlain(double plain) const noexcept
{
    // Limited first, then rounded, so the result is where an actual value lies: with bounds 0 to
    // 10, 3.6 becomes 4 and gives 0.4.
    return normalizedOfWhole(std::round(limited(plain, min, max)));
}

std::string IntegerParam::textOfNormalized(double normalized) const
{
    // The double is already whole and within the bounds, so the cast loses nothing.
    return formatInteger(static_cast<long long>(plainOfNormalized(normalized)));
}

std::string IntegerParam::textOfPlain(double plain) const
{
    return formatInteger(std::llround(limited(plain, min, max)));
}

std::string IntegerParam::valueTextOfPlain(double plain) const { return textOfPlain(plain); }
