/*
 * Builds and parses the fixed-size header that announces the length of a stored text, where
 * makeFor checks the length limit that make leaves to its caller.
 */
#include "framework/StateHeader.h"


#include <cstring>

namespace StateHeader {

namespace {

constexpr char magic[4] = {'B', 'v', '5', 'S'};
constexpr uint32_t version = 1;

void putLittleEndian(char* target, uint32_t value)
{
    // Shifting fixes the byte order whatever the machine's own: 300 (0x12C) becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

uint32_t getLittleEndian(const char* source)
{
    uint32_t value = 0;
    // Without the unsigned char step, a byte of 0x80 or more could be sign-extended and set the
    // higher bits.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(source[i])) << (8 * i);
    return value;
}

} // namespace

std::array<char, size> make(uint32_t textLength)
{
    std::array<char, size> header{};
    std::memcpy(header.data(), magic, sizeof magic);
    putLittleEndian(header.data() + 4, version);
    putLittleEndian(header.data() + 8, textLength);
    return header;
}

std::optional<uint32_t> read(const char* bytes)
{
    if (std::memcmp(bytes, magic, sizeof magic) != 0 || getLittleEndian(bytes + 4) != version)
        return std::nullopt;
    const uint32_t length = getLittleEndian(bytes + 8);
    if (length > maxTextLength)
        return std::nullopt;
    return length;
}

std::optional<std::array<char, size>> makeFor(const std::string& text)
{
    // Compared as size_t, before the cast below could cut the length.
    if (text.size() > maxTextLength)
        return std::nullopt;
    return make(static_cast<uint32_t>(text.size()));
}

} // namespace StateHeader
