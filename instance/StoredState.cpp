/*
 * Carries a bank's text to and from a host's stream through two callbacks, each of which may move
 * fewer bytes than asked. Reading takes the header, the length it announces, that many bytes of
 * text and then the parse, and stops at the first step that fails, so a bank comes back only when
 * all of them succeed. Writing sends the text only after the whole header has gone out.
 */
#include "instance/StoredState.h"

#include "framework/StateHeader.h"
#include "instance/PluginInstance.h"

#include <algorithm>

namespace StoredState {

namespace {

enum class Fill { full, ended, failed };

// Exactly size bytes into target. Grown as bytes arrive, so that a header
// announcing much more than the stream holds costs no more than what was read.
Fill readExactly(const ReadBytes& readBytes, std::string& target, size_t size)
{
    constexpr size_t piece = 64 * 1024;
    while (target.size() < size) {
        const size_t start = target.size();
        const size_t want = std::min(piece, size - start);
        // Room is made before the read and cut back to what arrived after it, so target.size()
        // stays the count of bytes really read.
        target.resize(start + want);
        const int64_t got = readBytes(&target[start], want);
        if (got < 0 || static_cast<uint64_t>(got) > want) {
            target.resize(start);
            return Fill::failed;
        }
        target.resize(start + static_cast<size_t>(got));
        if (got == 0)
            return Fill::ended;
    }
    return Fill::full;
}

// All size bytes, in as many writes as the stream takes.
bool writeExactly(const WriteBytes& writeBytes, const char* source, size_t size)
{
    while (size > 0) {
        const int64_t put = writeBytes(source, size);
        if (put <= 0 || static_cast<uint64_t>(put) > size)
            return false;
        source += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

} // namespace

Read read(const ReadBytes& readBytes)
{
    std::string header;
    const Fill filled = readExactly(readBytes, header, StateHeader::size);
    // What is left in header tells the two endings apart: an end after 0 bytes is an empty stream,
    // an end after 3 is a truncated one.
    if (filled != Fill::full)
        return {filled == Fill::ended && header.empty() ? Outcome::empty : Outcome::refused, {}};
    const std::optional<uint32_t> length = StateHeader::read(header.data());
    std::string text;
    if (!length || readExactly(readBytes, text, *length) != Fill::full)
        return {Outcome::refused, {}};
    std::optional<std::vector<Preset>> bank = PluginInstance::parseBank(text);
    if (!bank)
        return {Outcome::refused, {}};
    return {Outcome::bank, std::move(*bank)};
}

bool write(const std::string& text, const WriteBytes& writeBytes)
{
    const auto header = StateHeader::makeFor(text);
    // makeFor gives nothing for a text too long to announce, and nothing is written then.
    return header && writeExactly(writeBytes, header->data(), header->size()) &&
           writeExactly(writeBytes, text.data(), text.size());
}

} // namespace StoredState
