// The library's entry points: a host calls one of them once per instance.
#include "equaliser/Borvane.h"
#include "gui/BorvaneGui.h"
#include "vst/MusicPluginGuiVstAdaptor.h"
#include "vst/MusicPluginVstAdaptor.h"

#include <memory>

#if defined(_WIN32)
#define VST_EXPORT // exported through Borvane5.def, which also names "main"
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
        auto plugin = std::make_unique<Borvane>();
        auto gui = std::make_unique<BorvaneGui>(*plugin);
        auto adaptor = std::make_unique<MusicPluginVstAdaptor>(host, std::move(plugin));
        // The editor adaptor makes itself the effect's editor, which owns it.
        auto* editor = new MusicPluginGuiVstAdaptor(std::move(gui), adaptor.get());
        adaptor->setEditor(editor);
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
