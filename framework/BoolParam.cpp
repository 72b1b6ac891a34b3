/*
 * Keeps a two-state switch and translates it to and from preset text, typed words and numbers,
 * where 0.5 is the dividing point. The text setters, the numeric setters and the reset all end in
 * setValue, the one place that changes the value after construction. Shown text goes through the
 * virtual displayOf, so the variants replace only the wording, while presets stay "true" or
 * "false".
 */
#include "framework/BoolParam.h"

#include "framework/ParamTextReader.h"
#include "framework/ValueTextReports.h"

BoolParam::BoolParam(ParameterList* list, const std::string& id, const std::string& name, bool defaultValue)
    : ValueParam<bool>(list, id, name, std::string()), value(defaultValue), defaultValue(defaultValue)
{
}

std::string BoolParam::getValueString() const { return value ? "true" : "false"; }

void BoolParam::setValueString(const std::string& text) { readValueText(text, nullptr); }

void BoolParam::readValueText(const std::string& text, TextDiagnostics* diagnostics)
{
    if (text == "true") {
        setValue(true);
    } else if (text == "false") {
        setValue(false);
    } else {
        // setValueString passes no diagnostics, so on that path the fall back to the default is
        // silent.
        if (diagnostics)
            diagnostics->report(TextDiagnostics::Severity::warning,
                                unreadableValue(*this, text, defaultValue ? "true" : "false", "true or false"));
        resetToDefault();
    }
}

std::string BoolParam::getDisplayString() const { return displayOf(value); }

std::string BoolParam::displayOf(bool v) const { return v ? "true" : "false"; }

void BoolParam::resetToDefault() { setValue(defaultValue); }

double BoolParam::getNormalized() const { return value ? 1.0 : 0.0; }

// There is no range check: 1.7 selects true, and a NaN fails the comparison and selects false.
void BoolParam::setNormalized(double normalized) { setValue(normalized >= 0.5); }

bool BoolParam::getValue() const { return value; }

void BoolParam::setValue(bool v)
{
    if (v == value)
        return;
    // Stored before the notifications, so a listener that reads the switch back sees the new
    // state.
    value = v;
    notifyValueListeners();
    notifyListeners();
}

std::optional<double> BoolParam::valueOfText(std::string_view text) const
{
    return ParamTextReader::readSwitch(ParamTextReader::trim(text));
}

std::string BoolParam::describeTypedText() const { return "a switch value (on/off, true/false, yes/no)"; }

void BoolParam::setStoredValue(double stored) { setValue(stored >= 0.5); }

double BoolParam::plainOfNormalized(double normalized) const noexcept { return normalized >= 0.5 ? 1.0 : 0.0; }

// Snaps rather than passing the number through: 0.7 gives 1.0, the value the switch would really
// hold.
double BoolParam::normalizedOfPlain(double plain) const noexcept { return plain >= 0.5 ? 1.0 : 0.0; }

std::string BoolParam::textOfNormalized(double normalized) const { return displayOf(normalized >= 0.5); }

std::string BoolParam::textOfPlain(double plain) const { return displayOf(plain >= 0.5); }

// Bypasses displayOf on purpose: an on/off switch must still give words that readValueText
// accepts.
std::string BoolParam::valueTextOfPlain(double plain) const { return plain >= 0.5 ? "true" : "false"; }

OnOffParam::OnOffParam(ParameterList* list, const std::string& id, const std::string& name, bool defaultValue)
    : BoolParam(list, id, name, defaultValue)
{
}

std::string OnOffParam::displayOf(bool v) const { return v ? "on" : "off"; }

YesNoParam::YesNoParam(ParameterList* list, const std::string& id, const std::string& name, bool defaultValue)
    : BoolParam(list, id, name, defaultValue)
{
}

std::string YesNoParam::displayOf(bool v) const { return v ? "yes" : "no"; }
