/*
 * Converts between UTF-8 strings and the fixed-size char and UTF-16 arrays of the VST 3
 * structures. Given room for at least one element, the two copy functions cut text that is too
 * long, end it with a zero and clear the rest of the array; a capacity of zero writes nothing.
 * Malformed sequences met while converting are replaced, not reported.
 */
#include "vst3/Vst3Text.h"

#include <algorithm>
#include <cstring>

namespace {

// The code point of the UTF-8 sequence at text[i], advancing i; a byte that
// starts no valid sequence is taken as a Latin-1 character on its own.
char32_t decodeUtf8(const std::string& text, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    // The leading bits give the length: 0xE2 means three bytes. 0 marks a byte that cannot start a
    // sequence, such as 0x80.
    size_t length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 0;
    if (length > 1 && i + length <= text.size()) {
        char32_t code = first & (0x7F >> length);
        bool valid = true;
        for (size_t k = 1; k < length && valid; ++k) {
            valid = (byte(i + k) & 0xC0) == 0x80;
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, surrogates and values above 0x10FFFF. E2 82 AC gives 0x20AC and
        // passes; C0 80 gives 0, below 0x80, and falls through to the single-byte case.
        if (valid && code >= smallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            i += length;
            return code;
        }
    }
    ++i;
    return first;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

void copyToUtf16(char16_t* target, size_t capacity, const std::string& text)
{
    if (capacity == 0)
        return;
    size_t used = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t code = decodeUtf8(text, i);
        const size_t units = code >= 0x10000 ? 2 : 1;
        // One unit is kept for the zero, and a surrogate pair goes in whole or not at all: with
        // capacity 64 and 62 used, a pair no longer fits.
        if (used + units > capacity - 1)
            break;
        if (units == 2) {
            // For example, 0x1F600 less 0x10000 is 0xF600, which splits into 0xD83D and 0xDE00.
            target[used++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            target[used++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            target[used++] = static_cast<char16_t>(code);
        }
    }
    std::fill(target + used, target + capacity, u'\0');
}

std::string utf16ToUtf8(const char16_t* text, size_t maxUnits)
{
    std::string out;
    for (size_t i = 0; i < maxUnits && text[i] != 0; ++i) {
        const char16_t unit = text[i];
        char32_t code = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form, so U+FFFD stands in for it.
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}

void copyToChars(char* target, size_t capacity, const std::string& text)
{
    if (capacity == 0)
        return;
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), length);
    // length is at most capacity - 1, so at least one zero is written here and the text is
    // terminated.
    std::memset(target + length, 0, capacity - length);
}
