/*
 * Turns a typed assignment into a change of one parameter, or into a UsageError that says why not.
 * applySetting splits the text and looks up the id, with closestId offering a suggestion if that
 * fails; setParameterFromUser then reads the value by the parameter's type. Text is read and
 * checked before the new value is stored, which is what leaves a parameter unchanged after a
 * refusal. choicesOf and displayedRange supply wording for the messages and are open to other
 * callers.
 */
#include "tools/ParameterSetting.h"

#include "framework/BoolParam.h"
#include "framework/IntegerParam.h"
#include "framework/ListParam.h"
#include "framework/NumberText.h"
#include "framework/ParamTextReader.h"
#include "framework/ParameterList.h"
#include "framework/RealParam.h"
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

// Never returns, so callers can use a value right after the test that would have refused it.
[[noreturn]] void refuse(const Param& param, const std::string& text, const std::string& why)
{
    throw UsageError(param.getId() + ": " + quote(text) + " " + why);
}

// True when the cast finds a DecibelDisplay: the display, not the label, decides whether a
// parameter counts as a gain.
bool showsDecibels(const RealParam& param) { return dynamic_cast<const DecibelDisplay*>(&param.getDisplay()); }

// What a value of the parameter looks like, for the message that refuses one.
std::string expected(const RealParam& param)
{
    if (showsDecibels(param))
        return "a gain in dB (+6, -3dB, -inf) or a factor (2x)";
    if (dynamic_cast<const SiDisplay*>(&param.getDisplay()))
        return "a number in " + param.getLabel() + " (1000, 1.5k, 1.5k" + param.getLabel() + ")";
    return param.getLabel().empty() ? std::string("a plain number") : "a number in " + param.getLabel();
}

void setReal(RealParam& param, const std::string& text)
{
    const std::optional<double> value = readPlainText(param, text);
    if (!value)
        refuse(param, text, "is not " + expected(param));
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(*value >= param.getMin() && *value <= param.getMax()))
        refuse(param, text, "is out of range " + displayedRange(param));
    param.setValue(*value);
}

// Edits (insertions, deletions, substitutions) between two texts.
std::size_t editDistance(const std::string& a, const std::string& b)
{
    // Keeps a single row of the usual distance table: before row i is worked out, row[j] is the
    // distance from the first i - 1 characters of a to the first j of b. Swapping two neighbouring
    // letters costs 2, as in "tpye" for "type".
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saves the old row[j] before it is overwritten, because the next column needs it as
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
    // One more than the largest distance allowed, so with the strict comparison below only 0, 1 or
    // 2 edits qualify. On a tie the earlier parameter wins.
    std::size_t bestDistance = 3;
    for (int32_t i = 0; i < parameters.size(); ++i) {
        const std::string candidate = parameters.get(i)->getId();
        // Ids that differ only in ASCII case or in spaces and tabs count as distance 0, however
        // many letters that affects.
        const std::size_t d = lowerNoSpaces(candidate) == lowerNoSpaces(id) ? 0 : editDistance(candidate, id);
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

std::string displayedRange(const RealParam& param, bool withLabel)
{
    const Display& display = param.getDisplay();
    std::string range = display.format(param.getMin()) + " to " + display.format(param.getMax());
    if (withLabel && !param.getLabel().empty())
        range += " " + param.getLabel();
    // The stored minimum and maximum are the linear factors themselves, so they are printed
    // directly, without the display's conversion.
    if (showsDecibels(param))
        range += " (factors " + formatGeneral(param.getMin(), 6) + "x to " + formatGeneral(param.getMax(), 6) + "x)";
    return range;
}

std::vector<ParameterChoice> choicesOf(Param& param)
{
    std::vector<ParameterChoice> choices;
    if (auto* list = dynamic_cast<AbstractListParam*>(&param)) {
        for (int32_t i = 0; i < list->getNumItems(); ++i)
            choices.push_back({list->getItemValueText(i), list->getItemDisplayText(i)});
    } else if (auto* flag = dynamic_cast<BoolParam*>(&param)) {
        // The switch gives its texts only for its current value, so it is set to false, then true,
        // and put back afterwards. This is why the parameter cannot be const here.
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
    // Real parameters are handled first, through their plain value, so that setReal can compare
    // the number with the range before anything is stored.
    if (auto* real = dynamic_cast<RealParam*>(&param)) {
        setReal(*real, text);
        return;
    }
    const std::optional<double> normalized = readNormalizedText(param, text);
    if (!normalized) {
        std::string words;
        // The list stays empty for a parameter that is neither a list nor a switch, which selects
        // the plainer message below.
        for (const ParameterChoice& c : choicesOf(param))
            words += (words.empty() ? "" : ", ") + c.valueText;
        if (dynamic_cast<BoolParam*>(&param))
            refuse(param, text, "is not a switch value (on/off, true/false, yes/no)");
        refuse(param, text, words.empty() ? std::string("is not a valid value") : "is not one of " + words);
    }
    if (auto* integer = dynamic_cast<IntegerParam*>(&param)) {
        // Dereferenced without a test: this relies on readPlainText accepting the integer texts
        // that readNormalizedText has just accepted. The range check must precede the cast to int,
        // as converting a double that int cannot hold is undefined.
        const double v = *readPlainText(param, text);
        if (!(v >= integer->getMin() && v <= integer->getMax()))
            refuse(param, text, "is out of range " + formatInteger(integer->getMin()) + " to " +
                                    formatInteger(integer->getMax()));
        integer->setValue(static_cast<int>(v));
        return;
    }
    param.setNormalized(*normalized);
}

void applySetting(ParameterList& parameters, const std::string& assignment)
{
    // Splits at the first equals sign, so a value may contain others: "A:Q=0.7" gives the id "A:Q"
    // and the value "0.7". Spaces around the id are trimmed here, those around the value in
    // setParameterFromUser.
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
