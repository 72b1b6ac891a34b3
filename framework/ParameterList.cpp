/*
 * Keeps the parameters in the order they were added, answers a host by index and moves all values
 * to and from a Preset by id. Index calls go through get, whose null for a bad index becomes an
 * empty text, a zero or no action. Loading first sets every parameter from its entry or its
 * default; only when diagnostics are given does it then work out which message describes the gaps.
 * The list holds bare pointers, so a parameter must outlive its use here.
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
    // All nine bytes are cleared and at most eight copied, so the last one stays as the
    // terminator: "Resonance" arrives as "Resonanc". The cut counts bytes, so it can split a
    // multi-byte character.
    std::memset(text, 0, hostTextLength + 1);
    std::memcpy(text, source.data(), source.size() < hostTextLength ? source.size() : hostTextLength);
}

} // namespace

void ParameterList::add(Param& param) { params.push_back(&param); }

int32_t ParameterList::size() const { return static_cast<int32_t>(params.size()); }

Param* ParameterList::get(int32_t index) const
{
    // The negative test has to precede the cast below, which would turn -1 into a huge index.
    if (index < 0 || index >= size())
        return nullptr;
    return params[static_cast<std::size_t>(index)];
}

Param* ParameterList::find(const std::string& id) const
{
    // If two parameters share an id, the one added first is found.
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
    // An unknown index leaves an empty string; only this first byte is written then.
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
    // A value outside 0..1 is dropped, not clamped, so 1.1 leaves the parameter as it was. A NaN
    // fails both comparisons and is dropped too.
    if (param && value >= 0.0f && value <= 1.0f)
        param->setNormalized(static_cast<double>(value));
}

void ParameterList::storeValues(Preset& preset) const
{
    preset.values.clear();
    // Values are keyed by id, so of two parameters with the same id the later one's text is kept.
    for (const Param* param : params)
        preset.values[param->getId()] = param->getValueString();
}

void ParameterList::loadValues(const Preset& preset) { loadValues(preset, nullptr); }

namespace {

using Severity = TextDiagnostics::Severity;

// Passes reports on and notes whether a value text was not taken as written.
class ReadingCheck : public TextDiagnostics {
public:
    explicit ReadingCheck(TextDiagnostics& target) : target(target) {}
    void report(Severity severity, const std::string& message) override
    {
        // Once set, the flag stays set for the life of this object; a hint alone does not set it.
        bent = bent || severity != Severity::hint;
        target.report(severity, message);
    }
    TextDiagnostics& target;
    bool bent = false;
};

std::string joined(const std::vector<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids)
        text += (text.empty() ? "" : ", ") + id;
    return text;
}

} // namespace

void ParameterList::loadValues(const Preset& preset, TextDiagnostics* diagnostics)
{
    std::vector<std::string> missing;
    int readable = 0;
    for (Param* param : params) {
        const auto entry = preset.values.find(param->getId());
        if (entry == preset.values.end()) {
            // Without this reset, a value from the previously loaded program would remain.
            param->resetToDefault();
            if (diagnostics)
                missing.push_back(param->getId());
        } else if (!diagnostics) {
            param->readValueText(entry->second, nullptr);
        } else {
            // A new check for each parameter makes its flag speak for this one text only.
            ReadingCheck check(*diagnostics);
            param->readValueText(entry->second, &check);
            readable += check.bent ? 0 : 1;
        }
    }
    // Every parameter has its value by now; the rest only chooses messages.
    if (!diagnostics)
        return;

    // A text that stops part way holds the first ids in the order it was
    // written in (the byte order of the ids, as storeValues' map gives it,
    // or the parameters' own order) and perhaps the start of the next one.
    std::vector<std::string> listOrder;
    // Each id is taken once, as in the preset's map, so that the counts compared below refer to
    // the same things.
    for (const Param* param : params)
        if (std::find(listOrder.begin(), listOrder.end(), param->getId()) == listOrder.end())
            listOrder.push_back(param->getId());
    std::vector<std::string> byteOrder = listOrder;
    // The sorted order serves twice: as one possible writing order and for the binary search
    // below.
    std::sort(byteOrder.begin(), byteOrder.end());
    std::string lastRead;
    std::string partialKey;
    for (const std::vector<std::string>* order : {&byteOrder, &listOrder}) {
        std::size_t present = 0;
        while (present < order->size() && preset.values.count((*order)[present]))
            ++present;
        // With the ids cutoff, gain, mix and pan, a preset holding cutoff and gain has 2 present
        // and 2 missing, which makes 4: cut after gain, with mix next. Holding cutoff and mix
        // gives 1 and 2, so there is a gap and no cut. The first two tests also keep both index
        // accesses below in range.
        if (present > 0 && present < order->size() && present + missing.size() == order->size()) {
            lastRead = (*order)[present - 1];
            partialKey = (*order)[present];
            break;
        }
    }
    const bool cutShort = !lastRead.empty();

    for (const auto& entry : preset.values) {
        const bool known = std::binary_search(byteOrder.begin(), byteOrder.end(), entry.first);
        // If mix comes next after the cut, an entry "mi" is taken as its broken-off start and not
        // reported as unknown; "max" still is.
        const bool partOfCut = cutShort && !entry.first.empty() && entry.first.size() < partialKey.size() &&
                               partialKey.compare(0, entry.first.size(), entry.first) == 0;
        if (!known && !partOfCut)
            diagnostics->report(Severity::warning,
                                "'" + entry.first + "' is the id of no parameter; its value is ignored");
    }

    // Only the first case that fits is reported, so an empty program does not also list every id
    // as missing.
    if (preset.values.empty()) {
        diagnostics->report(Severity::warning,
                            "the program's ParameterList is empty; every parameter takes its default");
    } else if (readable == 0) {
        diagnostics->report(Severity::error, "no entry of the program is a parameter id with a readable value; every "
                                             "parameter takes its default");
    } else if (cutShort) {
        // A cut means that everything missing comes after lastRead, so this size is the number of
        // parameters that follow it.
        const std::size_t after = missing.size();
        diagnostics->report(Severity::warning, "the program is cut short after " + lastRead + "; " +
                                                   (after == 1 ? "the parameter after it takes its default"
                                                               : "the " + std::to_string(after) +
                                                                     " parameters after it take their defaults"));
    } else if (!missing.empty()) {
        diagnostics->report(Severity::warning, "the program has no value for " + joined(missing) + "; " +
                                                   (missing.size() == 1 ? "it takes its default"
                                                                        : "they take their defaults"));
    }
}
