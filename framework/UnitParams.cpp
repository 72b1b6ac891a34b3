/*
 * Each constructor passes the caller's bounds and default on to RealParam and adds a fixed label,
 * mapping and display. The mapping decides which value a host position between 0 and 1 stands for,
 * the display how the value is shown and how typed text is understood. Changing a mapping
 * therefore shifts the meaning of positions a host has recorded, but not of saved presets, which
 * hold the value itself as text.
 */
#include "framework/UnitParams.h"

#include <memory>

FrequencyParam::FrequencyParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                               double min, double max)
    : RealParam(list, id, name, "Hz", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<SiDisplay>())
{
}

// Only display and typing use decibels. A gain of -6 dB is held as about 0.501187, and that factor
// is what getValueString writes to a preset.
GainParam::GainParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                     double min, double max)
    : RealParam(list, id, name, "dB", defaultValue, min, max, std::make_unique<SqrtMapping>(),
                std::make_unique<DecibelDisplay>())
{
}

// The mapping alone sets this apart from GainParam; label and display are the same.
RelativeGainParam::RelativeGainParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                                     double min, double max)
    : RealParam(list, id, name, "dB", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<DecibelDisplay>())
{
}

// The empty label means the value is shown without a unit.
QParam::QParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
               double min, double max)
    : RealParam(list, id, name, "", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<NormalDisplay>())
{
}

// Built like QParam except for the label.
OctavesParam::OctavesParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                           double min, double max)
    : RealParam(list, id, name, "oct", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<NormalDisplay>())
{
}

// The display does the scaling: 0.5 is shown as 50, and typed "50" is read back as 0.5. The
// mapping works on the fraction.
PercentParam::PercentParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                           double min, double max)
    : RealParam(list, id, name, "%", defaultValue, min, max, std::make_unique<LinearMapping>(),
                std::make_unique<PercentDisplay>())
{
}

// The mapping takes an argument, 4.0, which is part of how host positions translate into seconds;
// changing it has the same effect as changing the mapping. Typed "250 ms" gives 0.25.
TimeParam::TimeParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                     double min, double max)
    : RealParam(list, id, name, "s", defaultValue, min, max, std::make_unique<RootMapping>(4.0),
                std::make_unique<SiDisplay>())
{
}

// Shares label and display with FrequencyParam, but the square-root mapping places values
// differently on the host's scale.
RateParam::RateParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                     double min, double max)
    : RealParam(list, id, name, "Hz", defaultValue, min, max, std::make_unique<SqrtMapping>(),
                std::make_unique<SiDisplay>())
{
}

// The label is spelled out in plain letters, so typed text reads "4.7 kohm" for 4700.
OhmsParam::OhmsParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                     double min, double max)
    : RealParam(list, id, name, "ohm", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<SiDisplay>())
{
}

// The case of a prefix matters, although that of the label does not: "5 mV" is 0.005, "5 MV" five
// million.
VoltageParam::VoltageParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                           double min, double max)
    : RealParam(list, id, name, "V", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<SiDisplay>())
{
}

// Small prefixes keep typed values short: "100 pF" stands for 1e-10.
FaradsParam::FaradsParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                         double min, double max)
    : RealParam(list, id, name, "F", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<SiDisplay>())
{
}

// Nothing here converts to radians; the value is handed out in the unit of its label.
AngleParam::AngleParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                       double min, double max)
    : RealParam(list, id, name, "deg", defaultValue, min, max, std::make_unique<LinearMapping>(),
                std::make_unique<NormalDisplay>())
{
}

// The "x" is an ordinary label here, not the suffix that marks a linear factor on decibel
// displays.
MultiplierParam::MultiplierParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                                 double min, double max)
    : RealParam(list, id, name, "x", defaultValue, min, max, std::make_unique<LogarithmicMapping>(),
                std::make_unique<NormalDisplay>())
{
}

// Uses neither label nor decibel display, unlike the other gains, so a typed 0.7 means the value
// 0.7.
AllpassGainParam::AllpassGainParam(ParameterList* list, const std::string& id, const std::string& name, double defaultValue,
                                   double min, double max)
    : RealParam(list, id, name, "", defaultValue, min, max, std::make_unique<LinearMapping>(),
                std::make_unique<NormalDisplay>())
{
}
