/*
 * Serves the host's index-based calls by turning an index into a parameter pointer and forwarding
 * the request to that parameter. The order of add calls fixes the indices, and get is the one
 * place that checks them, so the accessors only test for null. Programs take another route: value
 * texts go to and from a Preset's map by parameter id, independent of the order in the list.
 */
#include "framework/ParameterList.h"

#include <algorithm>
#include <cstring>

#include "framework/Param.h"
#include "framework/TextDiagnostics.h"

namespace {

constexpr std::size_t hostTextLength = 8;

// Hosts expect at most 8 characters, zero-padded, in a buffer of 9 bytes.
void copyHostText(const std::string& source, char* text)
{
    // Clearing all 9 bytes first supplies both padding and terminator, since the copy adds no zero
    // itself. A four-letter name leaves bytes 4 to 8 zero; a ten-letter name loses its last two
    // letters and byte 8 stays zero.
    std::memset(text, 0, hostTextLength + 1);
    std::memcpy(text, source.data(), source.size() < hostTextLength ? source.size() : hostTextLength);
}

} // namespace

void ParameterList::add(Param& param) { params.push_back(&param); }

int32_t ParameterList::size() const { return static_cast<int32_t>(params.size()); }

Param* ParameterList::get(int32_t index) const
{
    // The negative test has to precede the cast below, which would turn -1 into a huge position.
    if (index < 0 || index >= size())
        return nullptr;
    return params[static_cast<std::size_t>(index)];
}

Param* ParameterList::find(const std::string& id) const
{
    for (Param* param : params) {
        if (param->getId() == id)
            return param;
    }
    return nullptr;
}

std::string ParameterList::getName(int32_t index) const
{
    const Param* param = get(index);
    return param ? param->getName() : std::string();
}

std::string ParameterList::getDisplayString(int32_t index) const
{
    const Param* param = get(index);
    return param ? param->getDisplayString() : std::string();
}

std::string ParameterList::getLabel(int32_t index) const
{
    const Param* param = get(index);
    return param ? param->getLabel() : std::string();
}

void ParameterList::copyName(int32_t index, char* text) const
{
    if (!text)
        return;
    // Written before the lookup, so that an index out of range leaves an empty text rather than
    // the buffer's old content.
    text[0] = 0;
    if (const Param* param = get(index))
        copyHostText(param->getName(), text);
}

void ParameterList::copyLabel(int32_t index, char* text) const
{
    if (!text)
        return;
    text[0] = 0;
    if (const Param* param = get(index))
        copyHostText(param->getLabel(), text);
}

void ParameterList::copyDisplayString(int32_t index, char* text) const
{
    if (!text)
        return;
    text[0] = 0;
    if (const Param* param = get(index))
        copyHostText(param->getDisplayString(), text);
}

float ParameterList::getNormalized(int32_t index) const
{
    const Param* param = get(index);
    return param ? static_cast<float>(param->getNormalized()) : 0.0f;
}

void ParameterList::setNormalized(int32_t index, float value)
{
    Param* param = get(index);
    // Positions outside 0..1 stop here because a parameter may throw on them, as RealParam does
    // when the mapped value leaves its bounds.
    if (param && value >= 0.0f && value <= 1.0f)
        param->setNormalized(static_cast<double>(value));
}

void ParameterList::storeValues(Preset& preset) const
{
    // Clearing drops entries left from an earlier text whose ids no parameter has. The preset's
    // name stays.
    preset.values.clear();
    for (const Param* param : params)
        preset.values[param->getId()] = param->getValueString();
}

void ParameterList::loadValues(const Preset& preset) { loadValues(preset, nullptr); }

void ParameterList::loadValues(const Preset& preset, TextDiagnostics* diagnostics)
{
    // Runs over the parameters, not the map, so that one missing from the preset returns to its
    // default instead of keeping the previous program's value.
    for (Param* param : params) {
        const auto entry = preset.values.find(param->getId());
        if (entry == preset.values.end())
            param->resetToDefault();
        else
            param->readValueText(entry->second, diagnostics);
    }
    // What follows only reports; the parameters are already set.
    if (!diagnostics)
        return;
    for (const auto& entry : preset.values) {
        const bool known = std::any_of(params.begin(), params.end(),
                                       [&entry](const Param* param) { return param->getId() == entry.first; });
        if (!known)
            diagnostics->report("'" + entry.first + "' is the id of no parameter; its value is ignored");
    }
}
