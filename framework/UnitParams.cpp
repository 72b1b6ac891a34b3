#include "framework/UnitParams.h"

#include <cmath>
#include <memory>

#include "framework/NumberText.h"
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
    if (!number || !isBlank(std::string_view(text).substr(end)))
        return;
    const double factor = *number;
    std::string hint;
    if (factor == 0 && param.getMin() <= 0)
        hint = "factor 0 is silence; for 0 dB write 1";
    else if (factor >= 2 && factor <= 7 && factor == std::floor(factor)) {
        const std::string whole = formatInteger(static_cast<long long>(factor));
        hint = "factor " + whole + " is +" + formatFixed(20.0 * std::log10(factor), 1) + " dB; for +" + whole +
               " dB write " + formatGeneral(std::pow(10.0, factor / 20.0), 6);
    }
    if (!hint.empty())
        diagnostics->report(TextDiagnostics::Severity::hint, param.getId() + ": " + hint);
}

} // namespace

FrequencyParam::FrequencyParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                               double min, double max)
    : RealParam(list, id, name, "Hz", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<SiDisplay>())
{
}

GainParam::GainParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                     double min, double max)
    : RealParam(list, id, name, "dB", defaultValue, min, max, std::make_unique<SqrtMapping>(),
                std::make_unique<DecibelDisplay>())
{
}

void GainParam::readValueText(const std::string& text, TextDiagnostics* diagnostics)
{
    RealParam::readValueText(text, diagnostics);
    hintAtDecibels(*this, text, diagnostics);
}

RelativeGainParam::RelativeGainParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                                     double min, double max)
    : RealParam(list, id, name, "dB", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<DecibelDisplay>())
{
}

void RelativeGainParam::readValueText(const std::string& text, TextDiagnostics* diagnostics)
{
    RealParam::readValueText(text, diagnostics);
    hintAtDecibels(*this, text, diagnostics);
}

QParam::QParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
               double min, double max)
    : RealParam(list, id, name, "", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<NormalDisplay>())
{
}

OctavesParam::OctavesParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                           double min, double max)
    : RealParam(list, id, name, "oct", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<NormalDisplay>())
{
}

PercentParam::PercentParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                           double min, double max)
    : RealParam(list, id, name, "%", defaultValue, min, max, std::make_unique<LinearMapping>(),
                std::make_unique<PercentDisplay>())
{
}

TimeParam::TimeParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                     double min, double max)
    : RealParam(list, id, name, "s", defaultValue, min, max, std::make_unique<RootMapping>(4.0),
                std::make_unique<SiDisplay>())
{
}

RateParam::RateParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                     double min, double max)
    : RealParam(list, id, name, "Hz", defaultValue, min, max, std::make_unique<SqrtMapping>(),
                std::make_unique<SiDisplay>())
{
}

OhmsParam::OhmsParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                     double min, double max)
    : RealParam(list, id, name, "ohm", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<SiDisplay>())
{
}

VoltageParam::VoltageParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                           double min, double max)
    : RealParam(list, id, name, "V", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<SiDisplay>())
{
}

FaradsParam::FaradsParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                         double min, double max)
    : RealParam(list, id, name, "F", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<SiDisplay>())
{
}

AngleParam::AngleParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                       double min, double max)
    : RealParam(list, id, name, "deg", defaultValue, min, max, std::make_unique<LinearMapping>(),
                std::make_unique<NormalDisplay>())
{
}

MultiplierParam::MultiplierParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                                 double min, double max)
    : RealParam(list, id, name, "x", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<NormalDisplay>())
{
}

AllpassGainParam::AllpassGainParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                                   double min, double max)
    : RealParam(list, id, name, "", defaultValue, min, max, std::make_unique<LinearMapping>(),
                std::make_unique<NormalDisplay>())
{
}
