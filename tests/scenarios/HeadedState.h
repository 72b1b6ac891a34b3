// The state VST 3 and CLAP hosts store: the bank text behind the header of
// framework/StateHeader, and the damaged forms of it a host may hand back.
#pragma once

#include "tests/scenarios/HostDriver.h"

#include <string>

std::string headedForm(StoredForm form, const std::string& bankText);
// The text behind the header; empty when the bytes are shorter than one.
std::string withoutHeader(const std::string& bytes);
