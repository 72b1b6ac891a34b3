// Any bytes given as a preset file: the tool either loads them or refuses
// them with its own error, and never crashes or leaves a parameter out of
// its range.
#include "equaliser/Borvane.h"
#include "framework/RealParam.h"
#include "tools/PresetFile.h"
#include "tools/ToolError.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Borvane plugin;
    int32_t current = 0;
    try {
        loadPresetData(plugin, current, std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const ToolError&) {
    }
    if (current < 0 || current >= static_cast<int32_t>(plugin.getPresets().size()))
        std::abort();
    const ParameterList& list = plugin.getParameters();
    for (int32_t i = 0; i < list.size(); ++i) {
        const auto* real = dynamic_cast<const RealParam*>(list.get(i));
        if (real && !(real->getValue() >= real->getMin() && real->getValue() <= real->getMax()))
            std::abort();
    }
    return 0;
}
