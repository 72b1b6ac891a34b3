/*
 * Turns typed text into a stored value by splitting it into a number and a trimmed unit, then
 * accepting only a unit the reader knows. The numeric readers share splitNumber and isLabel, so a
 * bare number passes and leftover characters give nullopt. Switches and lists compare the whole
 * text instead. Range limits are left to the caller.
 */
#include "framework/ParamTextReader.h"

#include <algorithm>
#include <cmath>

#include "framework/ListParam.h"
#include "framework/NumberText.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // The size test comes first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

// Lower case without white space: "Kestro B" and "kestrob" are alike.
std::string folded(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (!isSpace(c))
            out.push_back(lower(c));
    return out;
}

struct NumberAndUnit {
    double number;
    std::string_view unit;  // what follows the number, trimmed; may be empty
};

std::optional<NumberAndUnit> splitNumber(std::string_view text)
{
    std::size_t end = 0;
    const std::optional<double> number = parseReal(text, &end);
    if (!number)
        return std::nullopt;
    // The unit is a view into the caller's text and is valid only as long as that text is.
    return NumberAndUnit{*number, ParamTextReader::trim(text.substr(end))};
}

bool isLabel(std::string_view unit, const std::string& label) { return unit.empty() || equalsNoCase(unit, label); }

// The power of ten of an SI prefix at the start of the unit, and its length.
struct Prefix {
    std::string_view text;
    int exponent;
};
// Case matters here, unlike in labels: "m" is a thousandth and "M" a million. The micro sign takes
// two bytes in UTF-8.
constexpr Prefix siPrefixes[] = {{"p", -12}, {"n", -9}, {"u", -6}, {"\xC2\xB5", -6}, {"m", -3},
                                 {"k", 3},   {"K", 3},  {"M", 6},  {"G", 9},         {"T", 12}};

} // namespace

namespace ParamTextReader {

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<double> readNumber(std::string_view text, const std::string& label)
{
    const std::optional<NumberAndUnit> read = splitNumber(text);
    if (!read || !isLabel(read->unit, label))
        return std::nullopt;
    return read->number;
}

std::optional<double> readWholeNumber(std::string_view text, const std::string& label)
{
    const std::optional<double> number = readNumber(text, label);
    if (!number)
        return std::nullopt;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The result stays a double, so a
    // number too large for an integer type is not converted here.
    return std::round(*number);
}

std::optional<double> readDecibels(std::string_view text, const std::string& label)
{
    for (std::string_view silence : {"-inf", "-oo", "-infinity"}) {
        // The rest must be empty or the label, so "-infinity" fails against "-inf" (left with
        // "inity") and matches only at the third word.
        if (text.size() >= silence.size() && equalsNoCase(text.substr(0, silence.size()), silence) &&
            isLabel(trim(text.substr(silence.size())), label))
            return 0.0;
    }
    const std::optional<NumberAndUnit> read = splitNumber(text);
    if (!read)
        return std::nullopt;
    if (equalsNoCase(read->unit, "x"))
        return read->number;
    if (!isLabel(read->unit, label))
        return std::nullopt;
    // For example, -20 dB gives 0.1 and 0 dB gives 1.
    return std::pow(10.0, read->number / 20.0);
}

std::optional<double> readSiNumber(std::string_view text, const std::string& label)
{
    const std::optional<NumberAndUnit> read = splitNumber(text);
    if (!read)
        return std::nullopt;
    // The plain label goes before the prefixes: with the label "m", "5m" is 5 and not 0.005.
    if (isLabel(read->unit, label))
        return read->number;
    for (const Prefix& prefix : siPrefixes) {
        const std::string_view unit = read->unit;
        // "1.5kHz" matches "k", leaves "Hz" and gives 1500. The prefix test must stay first, since
        // substr throws when its start lies past the end.
        if (unit.substr(0, prefix.text.size()) == prefix.text && isLabel(unit.substr(prefix.text.size()), label))
            return read->number * std::pow(10.0, prefix.exponent);
    }
    return std::nullopt;
}

std::optional<double> readSwitch(std::string_view text)
{
    for (std::string_view word : {"on", "true", "yes", "1"})
        if (equalsNoCase(text, word))
            return 1.0;
    for (std::string_view word : {"off", "false", "no", "0"})
        if (equalsNoCase(text, word))
            return 0.0;
    return std::nullopt;
}

std::optional<int32_t> readItem(std::string_view text, const AbstractListParam& list)
{
    const int32_t count = list.getNumItems();
    // All items are tried exactly before any is tried loosely, so items that differ only in case
    // or spaces can each still be chosen.
    for (int32_t i = 0; i < count; ++i)
        if (text == list.getItemDisplayText(i) || text == list.getItemValueText(i))
            return i;
    const std::string wanted = folded(text);
    for (int32_t i = 0; i < count; ++i)
        if (wanted == folded(list.getItemDisplayText(i)) || wanted == folded(list.getItemValueText(i)))
            return i;
    return std::nullopt;
}

} // namespace ParamTextReader
