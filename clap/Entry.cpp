// The library's one export, clap_entry, with the plug-in factory and the
// descriptor of the one plug-in it holds.
#include "clap/ClapAbi.h"
#include "clap/MusicPluginClapAdaptor.h"
#include "clap/MusicPluginGuiClapAdaptor.h"
#include "equaliser/Borvane.h"
#include "gui/BorvaneGui.h"

#include <cstring>
#include <memory>
#include <string>

#if defined(_WIN32)
#define CLAP_EXPORT // exported through Borvane5.clap.def
#else
#define CLAP_EXPORT __attribute__((visibility("default")))
#endif

#ifndef BORVANE_VERSION
#define BORVANE_VERSION "0.0.0"
#endif

namespace {

// Hosts key projects on this id: it never changes.
constexpr const char pluginId[] = "com.veltrimonics.borvane5";

constexpr const char* const features[] = {"audio-effect", "equalizer", "stereo", nullptr};

// What init sets up and deinit takes down. CLAP never calls init or deinit
// beside any other call, so plain data serves.
struct Library {
    int initCount = 0;
    std::string name;
    std::string vendor;
    clap_plugin_descriptor descriptor{};
};
Library library;

bool CLAP_ABI entryInit(const char* /*pluginPath*/) noexcept
{
    if (library.initCount > 0) {
        ++library.initCount;
        return true;
    }
    try {
        // The name and vendor the plug-in itself announces.
        const Borvane plugin;
        library.name = plugin.getEffectName();
        library.vendor = plugin.getVendorString();
    } catch (...) {
        return false;
    }
    library.descriptor = clap_plugin_descriptor{CLAP_VERSION,
                                                pluginId,
                                                library.name.c_str(),
                                                library.vendor.c_str(),
                                                "",
                                                "",
                                                "",
                                                BORVANE_VERSION,
                                                "Stereo five-band parametric equaliser",
                                                features};
    library.initCount = 1;
    return true;
}

void CLAP_ABI entryDeinit() noexcept
{
    if (library.initCount > 0)
        --library.initCount;
}

uint32_t CLAP_ABI factoryCount(const clap_plugin_factory*) noexcept { return library.initCount > 0 ? 1 : 0; }

const clap_plugin_descriptor* CLAP_ABI factoryDescriptor(const clap_plugin_factory*, uint32_t index) noexcept
{
    return library.initCount > 0 && index == 0 ? &library.descriptor : nullptr;
}

const clap_plugin* CLAP_ABI factoryCreate(const clap_plugin_factory*, const clap_host* host, const char* id) noexcept
{
    if (library.initCount == 0 || !host || !id || std::strcmp(id, pluginId) != 0 ||
        !clapVersionIsCompatible(host->clap_version))
        return nullptr;
    try {
        auto plugin = std::make_unique<Borvane>();
        auto gui = std::make_unique<BorvaneGui>(*plugin);
        auto adaptor = std::make_unique<MusicPluginClapAdaptor>(host, &library.descriptor, std::move(plugin));
        adaptor->setEditor(std::make_unique<MusicPluginGuiClapAdaptor>(*adaptor, std::move(gui)));
        // From here the host owns the instance: its destroy deletes it.
        return adaptor.release()->getClapPlugin();
    } catch (...) {
        return nullptr;
    }
}

constexpr clap_plugin_factory factory = {factoryCount, factoryDescriptor, factoryCreate};

const void* CLAP_ABI entryGetFactory(const char* factoryId) noexcept
{
    if (library.initCount == 0 || !factoryId || std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) != 0)
        return nullptr;
    return &factory;
}

} // namespace

extern "C" {
CLAP_EXPORT extern const clap_plugin_entry clap_entry;
const clap_plugin_entry clap_entry = {CLAP_VERSION, entryInit, entryDeinit, entryGetFactory};
}
