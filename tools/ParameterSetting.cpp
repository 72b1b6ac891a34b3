#include "tools/ParameterSetting.h"

#include "equaliser/BiquadCoeffs.h"
#include "framework/BoolParam.h"
#include "framework/ListParam.h"
#include "framework/NumberText.h"
#include "framework/ParameterList.h"
#include "framework/RealParam.h"
#include "tools/ToolError.h"

#include <algorithm>
#include <cmath>

namespace {

using TypeParam = ListParam<BiquadCoeffs::PeakingType>;

std::string lowerNoSpaces(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

std::string trim(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::string decibelText(double factor)
{
    if (factor <= 0)
        return "-inf dB";
    const double db = 20.0 * std::log10(factor);
    return (db > 0 ? "+" : "") + formatGeneral(db, 4) + " dB";
}

[[noreturn]] void refuse(const Param& param, const std::string& text, const std::string& why)
{
    throw UsageError(param.getId() + ": " + quote(text) + " " + why);
}

void setReal(RealParam& param, const std::string& text)
{
    const std::string label = param.getLabel();
    const bool isGain = label == "dB";
    const bool isFrequency = label == "Hz";

    std::size_t end = 0;
    std::optional<double> number = parseReal(text, &end);
    std::string suffix;
    if (number) {
        suffix = lowerNoSpaces(text.substr(end));
    } else if (isGain) {
        // Silence in decibels, as the display shows it.
        const std::string lowered = lowerNoSpaces(text);
        for (const char* word : {"-oo", "-inf", "-infinity"}) {
            if (lowered == std::string(word) + "db") {
                number = -INFINITY;
                suffix = "db";
            }
        }
    }
    if (!number)
        refuse(param, text, "is not a number");

    double value = *number;
    if (isFrequency && (suffix == "k" || suffix == "khz")) {
        value *= 1000.0;
    } else if (isGain && suffix == "db") {
        value = std::pow(10.0, value / 20.0);
    } else if (!suffix.empty() && suffix != lowerNoSpaces(label)) {
        std::string units = isFrequency ? "Hz, k or kHz" : isGain ? "dB" : label;
        refuse(param, text, units.empty() ? "is not a plain number" : "has an unknown unit (use " + units + ")");
    }

    const double min = param.getMin();
    const double max = param.getMax();
    if (!(value >= min && value <= max)) {
        std::string range = formatGeneral(min, 6) + " to " + formatGeneral(max, 6);
        if (!label.empty())
            range += " " + label;
        if (isGain)
            range = formatGeneral(min, 6) + " to " + formatGeneral(max, 6) + " (" + decibelText(min) + " to " +
                    decibelText(max) + ")";
        refuse(param, text, "is out of range " + range);
    }
    param.setValue(value);
}

void setBool(BoolParam& param, const std::string& text)
{
    const std::string word = lowerNoSpaces(text);
    if (word == "true" || word == "on" || word == "yes")
        param.setValue(true);
    else if (word == "false" || word == "off" || word == "no")
        param.setValue(false);
    else
        refuse(param, text, "is not a switch value (true/false, on/off, yes/no)");
}

void setChoice(TypeParam& param, const std::string& text)
{
    const std::vector<ParameterChoice> choices = choicesOf(param);
    int found = -1;
    for (std::size_t i = 0; i < choices.size() && found < 0; ++i)
        if (choices[i].valueText == text || choices[i].displayText == text)
            found = static_cast<int>(i);
    for (std::size_t i = 0; i < choices.size() && found < 0; ++i)
        if (lowerNoSpaces(choices[i].valueText) == lowerNoSpaces(text) ||
            lowerNoSpaces(choices[i].displayText) == lowerNoSpaces(text))
            found = static_cast<int>(i);
    if (found < 0) {
        std::string list;
        for (const ParameterChoice& c : choices)
            list += (list.empty() ? "" : ", ") + c.valueText;
        refuse(param, text, "is not one of " + list);
    }
    param.setValueString(choices[static_cast<std::size_t>(found)].valueText);
}

// Edits (insertions, deletions, substitutions) between two texts.
std::size_t editDistance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The id a typing slip most likely meant: same letters in another case, or
// at most two edits away; empty when nothing is that close.
std::string closestId(const ParameterList& parameters, const std::string& id)
{
    std::string best;
    std::size_t bestDistance = 3;
    for (int32_t i = 0; i < parameters.size(); ++i) {
        const std::string candidate = parameters.get(i)->getId();
        const std::size_t d = lowerNoSpaces(candidate) == lowerNoSpaces(id) ? 0 : editDistance(candidate, id);
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

std::vector<ParameterChoice> choicesOf(Param& param)
{
    std::vector<ParameterChoice> choices;
    if (auto* list = dynamic_cast<TypeParam*>(&param)) {
        const BiquadCoeffs::PeakingType original = list->getValue();
        const int32_t count = list->getNumItems();
        for (int32_t i = 0; i < count; ++i) {
            list->setNormalized(count < 2 ? 0.0 : static_cast<double>(i) / static_cast<double>(count - 1));
            choices.push_back({list->getValueString(), list->getDisplayString()});
        }
        list->setValue(original);
    } else if (auto* flag = dynamic_cast<BoolParam*>(&param)) {
        const bool original = flag->getValue();
        for (bool v : {false, true}) {
            flag->setValue(v);
            choices.push_back({flag->getValueString(), flag->getDisplayString()});
        }
        flag->setValue(original);
    }
    return choices;
}

void setParameterFromUser(Param& param, const std::string& rawText)
{
    const std::string text = trim(rawText);
    if (text.empty())
        refuse(param, rawText, "is empty");
    if (auto* real = dynamic_cast<RealParam*>(&param)) {
        setReal(*real, text);
    } else if (auto* flag = dynamic_cast<BoolParam*>(&param)) {
        setBool(*flag, text);
    } else if (auto* list = dynamic_cast<TypeParam*>(&param)) {
        setChoice(*list, text);
    } else {
        // Any other kind: its own reading, accepted only when it reads back
        // to the same text.
        const std::string before = param.getValueString();
        param.setValueString(text);
        if (param.getValueString() != text) {
            param.setValueString(before);
            refuse(param, rawText, "is not a valid value");
        }
    }
}

void applySetting(ParameterList& parameters, const std::string& assignment)
{
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos)
        throw UsageError("setting " + quote(assignment) + " is not of the form ID=VALUE");
    const std::string id = trim(assignment.substr(0, equals));
    Param* param = parameters.find(id);
    if (!param) {
        const std::string guess = closestId(parameters, id);
        throw UsageError("unknown parameter " + quote(id) +
                         (guess.empty() ? std::string() : "; did you mean " + quote(guess) + "?"));
    }
    setParameterFromUser(*param, assignment.substr(equals + 1));
}
