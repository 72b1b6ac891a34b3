/*
 * Turns text typed by a user into parameter values, and describes the ranges and choices a
 * parameter accepts. applySetting splits an assignment, finds the parameter by id and passes the
 * rest to setParameterFromUser, which parses and checks before it stores. Bad input leaves as a
 * UsageError, so a refused setting changes nothing.
 */
#include "tools/ParameterSetting.h"

#include "framework/NumberText.h"
#include "framework/Param.h"
#include "framework/ParameterList.h"
#include "tools/ToolError.h"

#include <algorithm>
#include <cmath>

namespace {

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

[[noreturn]] void refuse(const Param& param, const std::string& text, const std::string& why)
{
    throw UsageError(param.getId() + ": " + quote(text) + " " + why);
}

// Edits (insertions, deletions, substitutions) between two texts.
std::size_t editDistance(const std::string& a, const std::string& b)
{
    // One row of the distance table is enough: row[j] holds the edits from the part of a read so
    // far to the first j characters of b. For "ab" and "b" the row goes from 0 1 to 1 1 to 2 1,
    // giving 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old value is saved before it is overwritten, because the next column needs it as
            // its diagonal.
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
    // Starting at 3 with a strict comparison admits distances 0 to 2, and the earliest parameter
    // wins a tie.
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

std::string displayedRange(const Param& param, bool withLabel)
{
    std::string range = param.textOfNormalized(0.0) + " to " + param.textOfNormalized(1.0);
    if (withLabel && !param.getLabel().empty())
        range += " " + param.getLabel();
    if (param.isDecibels())
        range += " (factors " + formatGeneral(param.getStoredMin(), 6) + "x to " +
                 formatGeneral(param.getStoredMax(), 6) + "x)";
    return range;
}

std::vector<ParameterChoice> choicesOf(const Param& param)
{
    std::vector<ParameterChoice> choices;
    // Other kinds of parameter yield an empty list.
    if (param.getHostKind() != HostKind::toggle && param.getHostKind() != HostKind::list)
        return choices;
    // The step count is inclusive: a count of 2 visits the plain values 0, 1 and 2.
    for (int32_t k = 0; k <= param.getStepCount(); ++k)
        if (!param.valueTextOfPlain(k).empty())  // a list without items has none
            choices.push_back({param.valueTextOfPlain(k), param.textOfPlain(k)});
    return choices;
}

void setParameterFromUser(Param& param, const std::string& rawText)
{
    const std::string text = trim(rawText);
    if (text.empty())
        refuse(param, rawText, "is empty");
    const std::optional<double> value = param.valueOfText(text);
    if (!value)
        refuse(param, text, "is not " + param.describeTypedText());
    // Written as a negated test so that NaN, which fails every comparison, is refused too. Both
    // limits themselves are accepted.
    if (!(*value >= param.getStoredMin() && *value <= param.getStoredMax()))
        refuse(param, text, "is out of range " + displayedRange(param));
    param.setStoredValue(*value);
}

void applySetting(ParameterList& parameters, const std::string& assignment)
{
    // The first equals sign splits the text, so later ones stay in the value: "a=b=c" gives id "a"
    // and value "b=c". With nothing after the sign, the value is empty and setParameterFromUser
    // refuses it.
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
