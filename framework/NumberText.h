#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Number text with a point and no digit grouping, independent of every
// global locale (C and C++).

// As printf "%.<digits>g".
std::string formatGeneral(double value, int digits);
// As printf "%.<decimals>f".
std::string formatFixed(double value, int decimals);
// Decimal, a minus sign when negative, nothing else.
std::string formatInteger(long long value);

// Skips leading white space, then reads the longest prefix of the form
// [+-] digits [. digits] [(e|E) [+-] digits] (digits on at least one side of
// the point). A dangling exponent ("1e", "2E+") or a magnitude a double cannot
// hold (overflow, or a non-zero number so small that it rounds to zero)
// gives no number. Characters after the number are ignored; when `end` is
// given it receives the position just after the number.
std::optional<double> parseReal(std::string_view text, std::size_t* end = nullptr);

// Reads an integer as a default std::istream does: leading white space
// skipped, an optional sign and decimal digits, stopping at the first other
// character. No digits, or a number outside int32_t, gives no number.
std::optional<int32_t> parseInteger(std::string_view text, std::size_t* end = nullptr);
