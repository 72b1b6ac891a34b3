// The library's entry points: a host calls one of them once per instance of
// the product the library is built for.
#include "framework/MusicPlugin.h"
#include "gui/MusicPluginGui.h"
#include "instance/ProductFactory.h"
#include "vst/MusicPluginGuiVstAdaptor.h"
#include "vst/MusicPluginVstAdaptor.h"

#include <memory>

#if defined(_WIN32)
#define VST_EXPORT // exported through exports.def, which also names "main"
#else
#define VST_EXPORT __attribute__((visibility("default")))
#endif

namespace {

AEffect* createInstance(audioMasterCallback host) noexcept
{
    if (!host)
        return nullptr;
    try {
        if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0) == 0)
            return nullptr;
        auto adaptor = std::make_unique<MusicPluginVstAdaptor>(host, makePlugin());
        std::unique_ptr<MusicPluginGui> gui = makeEditor(adaptor->editPath().plugin());
        // The editor adaptor makes itself the effect's editor, which owns it.
        if (gui)
            adaptor->setEditor(new MusicPluginGuiVstAdaptor(std::move(gui), adaptor.get()));
        // From here the host owns the instance: effClose deletes it.
        return adaptor.release()->getAeffect();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

extern "C" VST_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    return createInstance(host);
}

#if !defined(_WIN32)
// A C++ function cannot be called main in the ordinary way; the assembler
// label gives the older hosts' entry its name.
VST_EXPORT AEffect* vstMainEntry(audioMasterCallback host) __asm__("main");
AEffect* vstMainEntry(audioMasterCallback host)
{
    return createInstance(host);
}
#endif
