/*
 * Turns the text a user types for a parameter into a plain value or a 0..1 position, without
 * changing the parameter. readPlainText trims the text and picks a reader by the kind of parameter
 * and, for real ones, by the kind of display; readNormalizedText then maps that result to the host
 * scale. The numeric readers split the text into a number and a unit, and text that does not fit
 * gives no value. For a list, the plain value is the position of the item, not its typed value.
 */
#include "framework/ParamTextReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "framework/BoolParam.h"
#include "framework/IntegerParam.h"
#include "framework/ListParam.h"
#include "framework/NumberText.h"
#include "framework/RealParam.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The result is a view into the given text, as is the unit in NumberAndUnit, so that text must
// outlive both.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Changes ASCII letters only; other bytes, such as those of UTF-8 characters, must match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b)
{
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

// "3.5 kHz" gives 3.5 and "kHz".
std::optional<NumberAndUnit> splitNumber(std::string_view text)
{
    std::size_t end = 0;
    const std::optional<double> number = parseReal(text, &end);
    if (!number)
        return std::nullopt;
    return NumberAndUnit{*number, trim(text.substr(end))};
}

// A missing unit counts as the parameter's own, so users may type the bare number.
bool isLabel(std::string_view unit, const Param& param)
{
    return unit.empty() || equalsNoCase(unit, param.getLabel());
}

// Gives a gain, not decibels: "-20" gives 0.1, while "0.5x" is taken as the gain 0.5 itself.
std::optional<double> readDecibels(const RealParam& param, std::string_view text)
{
    // These words come first because parseReal knows no infinity. "-infinity" also begins with
    // "-inf", but the rest, "inity", is no label, so the loop goes on to the full word.
    for (std::string_view silence : {"-inf", "-oo", "-infinity"}) {
        if (text.size() >= silence.size() && equalsNoCase(text.substr(0, silence.size()), silence) &&
            isLabel(trim(text.substr(silence.size())), param))
            return 0.0;
    }
    const std::optional<NumberAndUnit> read = splitNumber(text);
    if (!read)
        return std::nullopt;
    if (equalsNoCase(read->unit, "x"))
        return read->number;
    if (!isLabel(read->unit, param))
        return std::nullopt;
    return std::pow(10.0, read->number / 20.0);
}

// The power of ten of an SI prefix at the start of the unit, and its length.
struct Prefix {
    std::string_view text;
    int exponent;
};
constexpr Prefix siPrefixes[] = {{"p", -12}, {"n", -9}, {"u", -6}, {"\xC2\xB5", -6}, {"m", -3},
                                 {"k", 3},   {"K", 3},  {"M", 6},  {"G", 9},         {"T", 12}};

std::optional<double> readSi(const RealParam& param, std::string_view text)
{
    const std::optional<NumberAndUnit> read = splitNumber(text);
    if (!read)
        return std::nullopt;
    // The plain label goes before the prefixes: with the label "m", "5 m" is 5 and not 5
    // thousandths, while "5 mm" is 0.005.
    if (isLabel(read->unit, param))
        return read->number;
    for (const Prefix& prefix : siPrefixes) {
        const std::string_view unit = read->unit;
        // The prefix is compared with case, since "m" and "M" differ, but the label after it is
        // not. With the label "Hz", both "2k" and "2 khz" give 2000. The second substr runs only
        // after a match, so its start lies within the unit.
        if (unit.substr(0, prefix.text.size()) == prefix.text && isLabel(unit.substr(prefix.text.size()), param))
            return read->number * std::pow(10.0, prefix.exponent);
    }
    return std::nullopt;
}

std::optional<double> readReal(const RealParam& param, std::string_view text)
{
    const Display& display = param.getDisplay();
    if (dynamic_cast<const DecibelDisplay*>(&display))
        return readDecibels(param, text);
    if (dynamic_cast<const SiDisplay*>(&display))
        return readSi(param, text);
    const std::optional<NumberAndUnit> read = splitNumber(text);
    if (!read || !isLabel(read->unit, param))
        return std::nullopt;
    // The typed number is in displayed units, so the scale is divided out: with a scale of 100,
    // "50" gives 0.5.
    if (const auto* scaled = dynamic_cast<const ScaledDisplay*>(&display))
        return read->number / scaled->getScale();
    return read->number;
}

std::optional<double> readInteger(const IntegerParam& param, std::string_view text)
{
    const std::optional<NumberAndUnit> read = splitNumber(text);
    if (!read || !isLabel(read->unit, param))
        return std::nullopt;
    // Rounds to the nearest whole number, halves away from zero: "2.5" gives 3, where
    // IntegerParam::setValueString would stop at the point and take 2.
    return std::round(read->number);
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

std::optional<double> readItem(const AbstractListParam& param, std::string_view text)
{
    const int32_t count = param.getNumItems();
    // Exact matches are tried over the whole list first, so items that differ only in case or
    // spacing can still be told apart.
    for (int32_t i = 0; i < count; ++i)
        if (text == param.getItemDisplayText(i) || text == param.getItemValueText(i))
            return i;
    const std::string wanted = folded(text);
    for (int32_t i = 0; i < count; ++i)
        if (wanted == folded(param.getItemDisplayText(i)) || wanted == folded(param.getItemValueText(i)))
            return i;
    return std::nullopt;
}

double clamp(double value, double low, double high) { return value < low ? low : value > high ? high : value; }

} // namespace

// The number is not limited to the parameter's range here; a caller that stores it must do that.
std::optional<double> readPlainText(const Param& param, std::string_view rawText)
{
    const std::string_view text = trim(rawText);
    if (text.empty())
        return std::nullopt;
    if (const auto* real = dynamic_cast<const RealParam*>(&param))
        return readReal(*real, text);
    if (const auto* integer = dynamic_cast<const IntegerParam*>(&param))
        return readInteger(*integer, text);
    if (dynamic_cast<const BoolParam*>(&param))
        return readSwitch(text);
    if (const auto* list = dynamic_cast<const AbstractListParam*>(&param))
        return readItem(*list, text);
    return std::nullopt;
}

std::optional<double> readNormalizedText(const Param& param, std::string_view text)
{
    const std::optional<double> plain = readPlainText(param, text);
    if (!plain)
        return std::nullopt;
    if (const auto* real = dynamic_cast<const RealParam*>(&param))
        return real->normalizedOf(*plain);
    if (const auto* integer = dynamic_cast<const IntegerParam*>(&param)) {
        // Held as doubles so that max - min cannot overflow. For 0..10, "15" is clamped to 10 and
        // gives 1.
        const double min = integer->getMin();
        const double max = integer->getMax();
        return max == min ? 0.5 : (clamp(*plain, min, max) - min) / (max - min);
    }
    if (const auto* list = dynamic_cast<const AbstractListParam*>(&param)) {
        // Same scale as ListParam::getNormalized: position 1 of three items gives 0.5, and a list
        // with fewer than two items gives 0.5 rather than dividing by zero.
        const int32_t count = list->getNumItems();
        return count < 2 ? 0.5 : *plain / static_cast<double>(count - 1);
    }
    return *plain;  // a switch: 0 or 1
}
