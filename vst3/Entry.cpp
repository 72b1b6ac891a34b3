// The module's entry points: the factory, and the load and unload calls
// hosts make around it.
#include "equaliser/Borvane.h"
#include "gui/BorvaneGui.h"
#include "vst3/MusicPluginVst3Adaptor.h"
#include "vst3/Vst3Factory.h"

#include <atomic>
#include <memory>

#if defined(_WIN32)
#define VST3_EXPORT  // exported undecorated through Borvane5.vst3.def
#else
#define VST3_EXPORT __attribute__((visibility("default")))
#endif

namespace {

vst3::IComponent* createBorvane() noexcept
{
    try {
        auto makePlugin = []() -> std::unique_ptr<MusicPlugin> { return std::make_unique<Borvane>(); };
        auto makeEditor = [](MusicPlugin& mirror) -> std::unique_ptr<MusicPluginGui> {
            return std::make_unique<BorvaneGui>(static_cast<Borvane&>(mirror));
        };
        return new MusicPluginVst3Adaptor(makePlugin, makeEditor);
    } catch (...) {
        return nullptr;
    }
}

Vst3Factory& factory()
{
    // The class ID is fixed for ever: hosts' sessions refer to it.
    static Vst3Factory instance(
        "Kestro @ Veltrimonics", "", "",
        {Vst3ClassInfo{vst3::Uid(BORVANE_VST3_CID_W1, BORVANE_VST3_CID_W2, BORVANE_VST3_CID_W3, BORVANE_VST3_CID_W4),
                       "Borvane5", "Fx|EQ", BORVANE_VERSION, &createBorvane}});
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
