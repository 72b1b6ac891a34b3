#include "platform/ProgramSymbol.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

const void* findProgramSymbol(const char* name) noexcept
{
    return reinterpret_cast<const void*>(GetProcAddress(GetModuleHandleA(nullptr), name));
}

#else
#include <dlfcn.h>

const void* findProgramSymbol(const char* name) noexcept
{
    // The global scope: the program first, then what it loaded globally.
    return dlsym(RTLD_DEFAULT, name);
}

#endif
