#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/TextDiagnostics.h"

class Param;

// The sentences the parameters' value-text readers tell a TextDiagnostics,
// each led by the parameter's id.

// "A:Q: 'abc' is not a number; the default 1 is used"
std::string unreadableValue(const Param& param, const std::string& text, const std::string& defaultText,
                            const std::string& expected = "a number");
// "A:centerFreq: of '1kHz' only '1' is read; 'kHz' is ignored"
std::string partlyReadValue(const Param& param, const std::string& text, std::size_t end);
// "A:peakingGain: 9.99999 is outside 0.125 to 8; 8 is used"
std::string clampedValue(const Param& param, const std::string& number, const std::string& min,
                         const std::string& max, const std::string& used);
// Nothing but white space.
bool isBlank(std::string_view text);
