/*
 * Puts a header announcing a length in front of a bank text, then spoils the result in one way per
 * damaged form. Taking the header off again goes by its size alone and checks nothing in it.
 */
#include "tests/scenarios/HeadedState.h"

#include "framework/StateHeader.h"

namespace {

std::string headed(const std::string& text, uint32_t announced)
{
    const auto header = StateHeader::make(announced);
    return std::string(header.data(), header.size()) + text;
}

} // namespace

std::string headedForm(StoredForm form, const std::string& bankText)
{
    std::string bytes = headed(bankText, static_cast<uint32_t>(bankText.size()));
    switch (form) {
    case StoredForm::empty:
        return "";
    case StoredForm::foreignHeader:
        bytes[0] = 'X';
        return bytes;
    case StoredForm::truncated:
        // The header still announces the full length, so the text ends one byte early.
        return bytes.substr(0, bytes.size() - 1);
    case StoredForm::oversized:
        return headed(bankText, StateHeader::maxTextLength + 1);
    // The plain text form, and missing too, get the intact bytes.
    default:
        return bytes;
    }
}

std::string withoutHeader(const std::string& bytes)
{
    return bytes.size() >= StateHeader::size ? bytes.substr(StateHeader::size) : "";
}
