#pragma once

#include <string>
#include <vector>

class Param;
class ParameterList;

// Settings typed by users: "id=value". Unlike the plug-in's own reading of
// preset text, which falls back to defaults and clamps, anything that is not
// exactly a valid value is refused with UsageError, and the parameter keeps
// its value.
//
// Accepted values: the text a preset stores; for frequencies a "k" or "kHz"
// (and "Hz") suffix; for gains a "dB" suffix (without one the number is the
// linear factor that presets store); for switches true/false, on/off,
// yes/no; for lists the stored or the shown text, in any case and spacing.

// Splits "id=value" and applies it to the parameter of that id.
void applySetting(ParameterList& parameters, const std::string& assignment);

// Applies the value text to one parameter, strictly as above.
void setParameterFromUser(Param& param, const std::string& text);

// The stored and the shown text of each choice of a list or switch
// parameter, in order; empty for continuous parameters. Lists are walked by
// selecting each item in turn and then the original one again.
struct ParameterChoice
{
    std::string valueText;
    std::string displayText;
};
std::vector<ParameterChoice> choicesOf(Param& param);
