// A plug-in library loaded the way hosts load one: the shared library, then
// its exported entry point.
#pragma once

#include "vst/VstAbi.h"

#include <string>

// A shared library (dlopen / LoadLibrary) and its exported symbols.
class SharedLibrary {
public:
    // Throws std::runtime_error when the library cannot be loaded.
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // An exported symbol by name; null when the library lacks it.
    void* findSymbol(const char* name) const;
    const std::string& getPath() const { return path; }

private:
    std::string path;
    void* handle = nullptr;
};

class PluginLibrary {
public:
    // Throws std::runtime_error when the library or its entry is missing.
    explicit PluginLibrary(const std::string& path);

    using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);
    // VSTPluginMain, or main where the library exports only that, as newer
    // hosts look them up.
    Entry getEntry() const { return entry; }
    // One exported entry by name; null when the library lacks it.
    Entry find(const char* name) const;
    const std::string& getPath() const { return library.getPath(); }

private:
    SharedLibrary library;
    Entry entry = nullptr;
};
