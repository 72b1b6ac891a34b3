#pragma once

#include <string>
#include <vector>

class Param;
class ParameterList;

// Settings typed by users: "id=value", read as the parameter displays its
// value (framework/ParamTextReader.h): a bare number for a gain is dB and
// "2x" the linear factor presets store; frequencies in Hz with an optional
// "k" or "kHz"; switches on/off, true/false, yes/no; lists the stored or
// the shown text, in any case and spacing. Unlike the plug-in's own reading
// of preset text, which falls back to defaults and clamps, a value that
// cannot be read or lies outside the range is refused with UsageError, and
// the parameter keeps its value.

// Splits "id=value" and applies it to the parameter of that id.
void applySetting(ParameterList& parameters, const std::string& assignment);

// Applies the value text to one parameter, strictly as above.
void setParameterFromUser(Param& param, const std::string& text);

// The range in the units the parameter displays: "-18.1 to 18.1 dB",
// "20 to 20k Hz".
// Gains add their stored factors: "-18.1 to 18.1 dB (factors 0.125x to 8x)".
std::string displayedRange(const Param& param, bool withLabel = true);

// The stored and the shown text of each choice of a list or switch
// parameter, in order; empty for continuous parameters.
struct ParameterChoice
{
    std::string valueText;
    std::string displayText;
};
std::vector<ParameterChoice> choicesOf(const Param& param);
