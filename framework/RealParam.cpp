#include "framework/RealParam.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "framework/NumberText.h"
#include "framework/ValueTextReports.h"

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
    if (v < min)
        v = min;
    else if (v > max)
        v = max;
    if (diagnostics) {
        if (!isBlank(std::string_view(text).substr(end)))
            diagnostics->report(TextDiagnostics::Severity::warning,
                                partlyReadValue(*this, text, end));
        if (v != *number)
            diagnostics->report(TextDiagnostics::Severity::warning,
                                clampedValue(*this, formatGeneral(*number, 6), formatGeneral(min, 6),
                                             formatGeneral(max, 6), formatGeneral(v, 6)));
    }
    setValue(v);
}

std::string RealParam::getDisplayString() const { return display->format(value); }

void RealParam::resetToDefault() { setValue(defaultValue); }

double RealParam::getNormalized() const { return mapping->toNormalized(value, min, max); }

void RealParam::setNormalized(double normalized) { setValue(mapping->fromNormalized(normalized, min, max)); }

double RealParam::normalizedOf(double v) const
{
    const double clamped = v < min ? min : v > max ? max : v;
    return mapping->toNormalized(clamped, min, max);
}

double RealParam::getValue() const { return value; }

void RealParam::setValue(double v)
{
    // A NaN would poison every listener downstream; refuse it like a value out of range.
    if (!(v >= min && v <= max))
        throw std::out_of_range("in RealParam::setValue");
    if (v == value)
        return;
    value = v;
    notifyValueListeners();
    notifyListeners();
}

double RealParam::getMin() const { return min; }

double RealParam::getMax() const { return max; }
