/*
 * Joins a parameter's id and already formatted numbers into one-sentence messages, which are
 * returned rather than reported here. How a number is written is therefore up to the caller.
 */
#include "framework/ValueTextReports.h"

#include "framework/Param.h"

namespace {

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

} // namespace

std::string unreadableValue(const Param& param, const std::string& text, const std::string& defaultText,
                            const std::string& expected)
{
    return param.getId() + ": " + quoted(text) + " is not " + expected + "; the default " + defaultText +
           " is used";
}

std::string partlyReadValue(const Param& param, const std::string& text, std::size_t end)
{
    // end is the count of characters read and must not exceed text.size(), or substr throws; for
    // '1kHz' it is 1.
    const std::string_view view(text);
    std::string_view rest = view.substr(end);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    return param.getId() + ": of " + quoted(text) + " only " + quoted(view.substr(0, end)) + " is read; " +
           quoted(rest) + " is ignored";
}

std::string clampedValue(const Param& param, const std::string& number, const std::string& min,
                         const std::string& max, const std::string& used)
{
    return param.getId() + ": " + number + " is outside " + min + " to " + max + "; " + used + " is used";
}

bool isBlank(std::string_view text)
{
    // An empty text skips the loop and counts as blank; the fixed set keeps the answer independent
    // of the locale.
    for (char c : text)
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'))
            return false;
    return true;
}
