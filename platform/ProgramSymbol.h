// A symbol that the running program itself exports (not a library it
// loaded), or null: how a plug-in library finds what a test program offers.
#pragma once

const void* findProgramSymbol(const char* name) noexcept;
