// Texts across the VST 3 interface: UTF-16 strings of fixed capacity for
// names and displays, C strings of fixed capacity for the factory's fields.
#pragma once

#include <cstddef>
#include <string>

// The UTF-8 text as UTF-16 in capacity units, cut to capacity - 1 units and
// zero-filled after it. Bytes that are not UTF-8 count as Latin-1.
void copyToUtf16(char16_t* target, size_t capacity, const std::string& text);

// The zero-terminated UTF-16 text, reading at most maxUnits units, as UTF-8.
// Lone surrogates become U+FFFD.
std::string utf16ToUtf8(const char16_t* text, size_t maxUnits);

// At most capacity - 1 bytes of the text, zero-filled after it.
void copyToChars(char* target, size_t capacity, const std::string& text);
