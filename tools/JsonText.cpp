/*
 * Builds JSON literals as text: strings are escaped byte by byte, and numbers are formatted after
 * a check that they are finite.
 */
#include "tools/JsonText.h"

#include "framework/NumberText.h"

#include <cmath>

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                static const char digits[] = "0123456789abcdef";
                out += "\\u00";
                out.push_back(digits[c >> 4]);
                out.push_back(digits[c & 0xF]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

std::string jsonNumber(double value)
{
    // Seventeen significant digits are enough to tell any two doubles apart.
    return std::isfinite(value) ? formatGeneral(value, 17) : "null";
}
