// Any bytes given as a preset file: the tool either loads them or refuses
// them with its own error, and never crashes or leaves a parameter out of
// its range. Read with diagnostics, the same bytes give the same settings.
#include "equaliser/Borvane.h"
#include "framework/Param.h"
#include "framework/TextDiagnostics.h"
#include "tools/PresetFile.h"
#include "tools/ToolError.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class CountedDiagnostics : public TextDiagnostics {
public:
    void report(Severity, const std::string& message) override
    {
        if (message.empty())
            std::abort();
        ++count;
    }
    int count = 0;
};

// The settings after loading, and whether the load was refused.
std::string load(const std::string& bytes, TextDiagnostics* diagnostics)
{
    Borvane plugin;
    int32_t current = 0;
    std::string state;
    try {
        loadPresetData(plugin, current, bytes, "fuzz", diagnostics);
    } catch (const ToolError&) {
        state = "refused\n";
    }
    if (current < 0 || current >= static_cast<int32_t>(plugin.getPresets().size()))
        std::abort();
    const ParameterList& list = plugin.getParameters();
    for (int32_t i = 0; i < list.size(); ++i) {
        const Param& param = *list.get(i);
        if (!(param.getStoredValue() >= param.getStoredMin() && param.getStoredValue() <= param.getStoredMax()))
            std::abort();
        state += list.get(i)->getValueString() + "\n";
    }
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CountedDiagnostics diagnostics;
    if (load(bytes, nullptr) != load(bytes, &diagnostics))
        std::abort();
    return 0;
}
