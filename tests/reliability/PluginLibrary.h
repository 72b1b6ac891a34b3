// A plug-in library loaded the way hosts load one: the shared library, then
// its exported entry point.
#pragma once

#include "vst/VstAbi.h"

#include <string>

class PluginLibrary {
public:
    // Throws std::runtime_error when the library or its entry is missing.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);
    // VSTPluginMain, or main where the library exports only that, as newer
    // hosts look them up.
    Entry getEntry() const { return entry; }
    // One exported entry by name; null when the library lacks it.
    Entry find(const char* name) const;
    const std::string& getPath() const { return path; }

private:
    void release();

    std::string path;
    void* handle = nullptr;
    Entry entry = nullptr;
};
