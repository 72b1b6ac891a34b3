// The module's entry points: the factory of the product the module is built
// for, and the load and unload calls hosts make around it.
#include "ProductIdentity.h"
#include "framework/MusicPlugin.h"
#include "gui/MusicPluginGui.h"
#include "instance/ProductFactory.h"
#include "vst3/MusicPluginVst3Adaptor.h"
#include "vst3/Vst3Factory.h"

#include <atomic>
#include <memory>

#if defined(_WIN32)
#define VST3_EXPORT  // exported undecorated through exports.def
#else
#define VST3_EXPORT __attribute__((visibility("default")))
#endif

namespace {

vst3::IComponent* createInstance() noexcept
{
    try {
        return new MusicPluginVst3Adaptor(&makePlugin, &makeEditor);
    } catch (...) {
        return nullptr;
    }
}

Vst3Factory& factory()
{
    // The class ID is fixed for ever: hosts' sessions refer to it.
    const uint32_t* cid = thisProduct.vst3ClassId;
    static Vst3Factory instance(thisProduct.vendor, "", "",
                                {Vst3ClassInfo{vst3::Uid(cid[0], cid[1], cid[2], cid[3]), thisProduct.name,
                                               thisProduct.vst3Category, thisProduct.version, &createInstance}});
    return instance;
}

std::atomic<int> entries{0};

bool enterModule()
{
    ++entries;
    return true;
}

// Unbalanced exits are refused, so that the count stays truthful.
bool exitModule()
{
    int count = entries.load();
    while (count > 0 && !entries.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0;
}

} // namespace

extern "C" {

VST3_EXPORT vst3::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    try {
        Vst3Factory& f = factory();
        f.addRef();
        return &f;
    } catch (...) {
        return nullptr;
    }
}

#if defined(_WIN32)
VST3_EXPORT bool InitDll() { return enterModule(); }
VST3_EXPORT bool ExitDll() { return exitModule(); }
#else
VST3_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/) { return enterModule(); }
VST3_EXPORT bool ModuleExit() { return exitModule(); }
#endif

} // extern "C"
