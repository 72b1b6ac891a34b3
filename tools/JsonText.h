#pragma once

#include <string>

// JSON literals: a string with every quote, backslash and control character
// escaped (other bytes pass as they are), and a number in the classic
// notation, null where JSON has none (infinities, NaN).
std::string jsonString(const std::string& text);
std::string jsonNumber(double value);
