// The state VST 3 and CLAP hosts store: StateHeader, then exactly the bank
// text it announces. Their streams may hold other data before and after
// ours. Both formats read it here, so that each case has one answer:
// - an empty stream (one that ends before its first byte) restores nothing
//   and is no error;
// - a stream that ends inside the header or the text (truncated), a header
//   that is not ours (foreign magic or version) or announces more than
//   StateHeader::maxTextLength (oversized), and a text without a bank are
//   refused, and nothing changes.
#pragma once

#include "framework/ParameterList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace StoredState {

// Reads up to size bytes into target: the count read, 0 at the end of the
// stream, negative on an error.
using ReadBytes = std::function<int64_t(char* target, size_t size)>;
// Writes up to size bytes from source: the count written; 0 or negative on
// an error (a stream that takes nothing would never finish).
using WriteBytes = std::function<int64_t(const char* source, size_t size)>;

enum class Outcome { empty, bank, refused };
struct Read {
    Outcome outcome;
    std::vector<Preset> bank;   // parsed, for Outcome::bank
};

// Reads and parses without any lock.
Read read(const ReadBytes& readBytes);
// The header and the text; false when the text is too long to announce or
// the stream fails.
bool write(const std::string& text, const WriteBytes& writeBytes);

} // namespace StoredState
