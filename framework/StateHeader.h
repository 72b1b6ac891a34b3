#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/ParameterList.h"

// The header in front of the bank's chunk text in the state that VST 3 and
// CLAP hosts store. Their streams may hold other data before and after ours,
// so the state says how long it is rather than running to the stream's end.
namespace StateHeader {

constexpr size_t size = 12;            // magic "Bv5S", version (uint32 LE) = 1, text length (uint32 LE)
constexpr uint32_t maxTextLength = 16u << 20;

std::array<char, size> make(uint32_t textLength);

// The length of the text that follows, or nullopt for a header that is not ours, of a
// version we do not know, or announcing more than maxTextLength.
std::optional<uint32_t> read(const char* bytes);   // bytes: size bytes

// The header for a text, or nullopt when the text is too long to announce.
std::optional<std::array<char, size>> makeFor(const std::string& text);

} // namespace StateHeader
