// The library's one export, clap_entry, with the plug-in factory and the
// descriptor of the one plug-in it holds: the product it is built for.
#include "ProductIdentity.h"
#include "clap/ClapAbi.h"
#include "clap/MusicPluginClapAdaptor.h"
#include "clap/MusicPluginGuiClapAdaptor.h"
#include "framework/MusicPlugin.h"
#include "gui/MusicPluginGui.h"
#include "instance/ProductFactory.h"

#include <cstring>
#include <memory>

#if defined(_WIN32)
#define CLAP_EXPORT // exported through exports.def
#else
#define CLAP_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// What init sets up and deinit takes down. CLAP never calls init or deinit
// beside any other call, so plain data serves.
struct Library {
    int initCount = 0;
    clap_plugin_descriptor descriptor{};
};
Library library;

bool CLAP_ABI entryInit(const char* /*pluginPath*/) noexcept
{
    if (library.initCount > 0) {
        ++library.initCount;
        return true;
    }
    // Hosts key projects on the id: it never changes.
    library.descriptor = clap_plugin_descriptor{CLAP_VERSION,
                                                thisProduct.clapId,
                                                thisProduct.name,
                                                thisProduct.vendor,
                                                "",
                                                "",
                                                "",
                                                thisProduct.version,
                                                thisProduct.summary,
                                                thisProduct.clapFeatures};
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
    if (library.initCount == 0 || !host || !id || std::strcmp(id, thisProduct.clapId) != 0 ||
        !clapVersionIsCompatible(host->clap_version))
        return nullptr;
    try {
        auto adaptor = std::make_unique<MusicPluginClapAdaptor>(host, &library.descriptor, makePlugin());
        std::unique_ptr<MusicPluginGui> gui = makeEditor(adaptor->editPath().plugin());
        if (gui)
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
