/*
 * Checks the 12-byte header that announces the length of a state text: make writes it, read gives
 * the length back or nothing, and makeFor writes one only for a text within the limit.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/StateHeader.h"

TEST(StateHeader, LayoutIsMagicVersionAndLittleEndianLength)
{
    const auto header = StateHeader::make(0x00C0B0A0u);
    const std::string bytes(header.data(), header.size());
    // The explicit 12 keeps the zero bytes, which would otherwise end the literal. Version 1 and
    // the length each take four bytes, lowest first, so 0x00C0B0A0 appears as A0 B0 C0 00.
    EXPECT_EQ(bytes, std::string("Bv5S\x01\x00\x00\x00\xA0\xB0\xC0\x00", 12));
    EXPECT_EQ(StateHeader::read(header.data()), 0x00C0B0A0u);
}

TEST(StateHeader, ReadsBackEveryLengthUpToTheLimit)
{
    for (uint32_t length : {0u, 1u, 255u, 256u, 65536u, StateHeader::maxTextLength})
        EXPECT_EQ(StateHeader::read(StateHeader::make(length).data()), length) << length;
}

TEST(StateHeader, RefusesWhatIsNotOurs)
{
    struct Case {
        const char* name;
        size_t at;
        char byte;
    } cases[] = {
        {"other magic", 0, 'b'},
        {"last magic byte", 3, 's'},
        {"version 2", 4, 2},
        {"version 0", 4, 0},
        {"version in a high byte", 7, 1},
    };
    for (const Case& c : cases) {
        auto header = StateHeader::make(10);
        // One byte is spoilt in an otherwise valid header, so each refusal has a single cause;
        // byte 7 shows that the whole four-byte version counts.
        header[c.at] = c.byte;
        EXPECT_EQ(StateHeader::read(header.data()), std::nullopt) << c.name;
    }
    // make does not check the limit itself, so read has to.
    EXPECT_EQ(StateHeader::read(StateHeader::make(StateHeader::maxTextLength + 1).data()), std::nullopt);
    EXPECT_EQ(StateHeader::read(StateHeader::make(0xFFFFFFFFu).data()), std::nullopt);
}

TEST(StateHeader, AnnouncesTextsUpToTheLimitOnly)
{
    const auto header = StateHeader::makeFor(std::string(StateHeader::maxTextLength, 'x'));
    ASSERT_TRUE(header);
    EXPECT_EQ(StateHeader::read(header->data()), StateHeader::maxTextLength);
    EXPECT_FALSE(StateHeader::makeFor(std::string(StateHeader::maxTextLength + 1, 'x')));
}
