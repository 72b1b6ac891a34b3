#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class AbstractListParam;

// Reads a value as a user types it, in the units the parameter displays: dB for gains
// (a bare number is dB; "2x" or similar explicit suffix for the stored linear factor),
// Hz/kHz for frequencies, the item names for lists, on/off etc. for switches; "C" number
// conventions whatever the locale.
//
// In detail, after leading and trailing white space is dropped:
// - real values: a number, then optionally the unit label (any case). Decibel displays
//   read the number as dB, "x" marks a linear factor, and "-inf" or "-oo" is silence.
//   SI displays take a prefix (p n u m k M G T, also K) before the label: "1.5k", "2 kHz".
//   Scaled displays read the number as shown (50 is 50 %, the value 0.5).
// - integers: a number rounded to the nearest whole one, optionally the label.
// - switches: on/off, true/false, yes/no, 1/0, in any case.
// - lists: an item's shown or stored text, exactly, else ignoring case and spaces.
// Anything left over ("12abc", "1kHz" for a gain) makes the text unreadable.
//
// Each parameter kind reads through these pieces (Param::valueOfText); the
// host's view of a text (HostView::normalizedOfText, plainOfText) builds on it.
namespace ParamTextReader {

// Without leading and trailing white space.
std::string_view trim(std::string_view text);
// The readers take trimmed, non-empty text and give the value in the units
// the parameter stores.
// A number, then nothing or the label.
std::optional<double> readNumber(std::string_view text, const std::string& label);
// The same, rounded to a whole number.
std::optional<double> readWholeNumber(std::string_view text, const std::string& label);
// Decibels (or a factor marked "x", or silence) as a linear factor.
std::optional<double> readDecibels(std::string_view text, const std::string& label);
// A number with an optional SI prefix before the label.
std::optional<double> readSiNumber(std::string_view text, const std::string& label);
// 1 or 0.
std::optional<double> readSwitch(std::string_view text);
// The position of the item.
std::optional<int32_t> readItem(std::string_view text, const AbstractListParam& list);

} // namespace ParamTextReader
