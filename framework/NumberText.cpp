/*
 * Formats and parses numbers through std::to_chars and std::from_chars, which ignore the locale.
 * The parsers first scan the text by hand to find where the number ends, then convert just that
 * span and apply the sign themselves. The end position is written only on success, so a caller's
 * variable is left alone when no number is found.
 */
#include "framework/NumberText.h"

#include <charconv>
#include <system_error>

namespace {

// Enough for "%.<p>f" of the largest double with a handful of decimals.
constexpr std::size_t bufferSize = 400;

// Gives an empty text when the number does not fit the buffer.
std::string toText(double value, std::chars_format format, int precision)
{
    char buffer[bufferSize];
    const auto result = std::to_chars(buffer, buffer + bufferSize, value, format, precision);
    if (result.ec != std::errc())
        return std::string();
    // std::to_chars writes no terminating zero, so the length comes from the returned pointer.
    return std::string(buffer, result.ptr);
}

// The classic locale's white space, as a default std::istream skips it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

// Returns i unchanged when no digit stands there, which is how the parsers detect missing digits.
std::size_t skipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

} // namespace

std::string formatGeneral(double value, int digits) { return toText(value, std::chars_format::general, digits); }

std::string formatFixed(double value, int decimals) { return toText(value, std::chars_format::fixed, decimals); }

std::string formatInteger(long long value)
{
    // A 64-bit number takes at most 20 characters with its sign, so the conversion has room and
    // its error code is not checked.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// For " -1.5e3 Hz" the number starts at 2, the integer part ends at 3, the fraction at 5 and the
// exponent at 7. The span "1.5e3" is converted, the result is -1500 and end becomes 7.
std::optional<double> parseReal(std::string_view text, std::size_t* end)
{
    const std::size_t start = skipSpace(text);
    std::size_t i = start;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    const std::size_t integerEnd = skipDigits(text, i);
    bool anyDigits = integerEnd > i;
    i = integerEnd;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionEnd = skipDigits(text, i + 1);
        // Accepts "5." and ".5" but not a lone point.
        anyDigits = anyDigits || fractionEnd > i + 1;
        i = fractionEnd;
    }
    if (!anyDigits)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const std::size_t exponentEnd = skipDigits(text, j);
        if (exponentEnd == j)
            return std::nullopt;  // a dangling exponent is no number
        i = exponentEnd;
    }

    // from_chars takes no '+' and reads this exact grammar in the "C" format.
    double magnitude = 0;
    const char* first = text.data() + numberStart;
    const char* last = text.data() + i;
    const auto result = std::from_chars(first, last, magnitude, std::chars_format::general);
    // The error code catches overflow and underflow; the pointer check makes sure the whole
    // scanned span was used.
    if (result.ec != std::errc() || result.ptr != last)
        return std::nullopt;
    if (end)
        *end = i;
    return negative ? -magnitude : magnitude;
}

// Stops at a point, so "12.7" gives 12 with end at 2, and the caller can tell that text was left
// over.
std::optional<int32_t> parseInteger(std::string_view text, std::size_t* end)
{
    std::size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsEnd = skipDigits(text, i);
    if (digitsEnd == i)
        return std::nullopt;

    // Read the magnitude wide enough for -2147483648, then apply the sign.
    unsigned long long magnitude = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + digitsEnd, magnitude);
    // Catches a run of digits too long even for the wide type; smaller excesses fail the limit
    // check below.
    if (result.ec != std::errc())
        return std::nullopt;
    // The negative side reaches one further: "-2147483648" is read, "2147483648" is not.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    if (magnitude > static_cast<unsigned long long>(limit))
        return std::nullopt;
    if (end)
        *end = digitsEnd;
    // Negated while still wide, because 2147483648 itself does not fit int32_t.
    const long long value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return static_cast<int32_t>(value);
}
