/*
 * Loads a plug-in binary with the system's loader and resolves its entry point. Function pointers
 * found in it are valid only until the SharedLibrary destructor unloads it, so instances must be
 * gone by then.
 */
#include "tests/reliability/PluginLibrary.h"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

SharedLibrary::SharedLibrary(const std::string& path) : path(path)
{
#if defined(_WIN32)
    handle = LoadLibraryA(path.c_str());
    if (!handle)
        throw std::runtime_error("cannot load " + path + " (error " + std::to_string(GetLastError()) + ")");
#else
    // RTLD_NOW makes an unresolved symbol fail here and not at its first use; RTLD_LOCAL keeps the
    // plug-in's symbols from resolving those of libraries loaded later.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        throw std::runtime_error("cannot load " + path + ": " + (error ? error : "unknown error"));
    }
#endif
}

SharedLibrary::~SharedLibrary()
{
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

void* SharedLibrary::findSymbol(const char* name) const
{
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

PluginLibrary::PluginLibrary(const std::string& path) : library(path)
{
    // Newer hosts look for VSTPluginMain first, older ones for main.
    entry = find("VSTPluginMain");
    if (!entry)
        entry = find("main");
    // The library member is already constructed at this point, so throwing unloads it again.
    if (!entry)
        throw std::runtime_error(path + " exports neither VSTPluginMain nor main");
}

PluginLibrary::Entry PluginLibrary::find(const char* name) const
{
    return reinterpret_cast<Entry>(library.findSymbol(name));
}
