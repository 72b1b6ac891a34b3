// One table of stored-state cases, the instance core's: every row expects
// one resulting bank (and with it the values of its first program) in every
// format that can express the case, and the bank the VST 2 library of the
// same build gives where it can express it too. What each format answers
// the host stays its own.
#include "framework/PresetText.h"
#include "tests/scenarios/HostTools.h"

#include <memory>

namespace {

std::string program(const std::string& name, const std::string& gain)
{
    return "\tPreset\n\t\tName\n\t\t\t" + name + "\n\t\tParameterList\n\t\t\tmasterGain\n\t\t\t\t" + gain;
}

std::string bank(const std::vector<std::string>& programs)
{
    std::string text = "presetList";
    for (const std::string& p : programs)
        text += "\n" + p;
    return text;
}

std::string threePrograms()
{
    return bank({program("A", "2"), program("B", "0.5"), program("C", "0.25")});
}

// An instance over the bank of three, with an edit at work finer than the
// bank's text keeps: a refused restore that read the bank again would
// round it.
bool overThree(HostContext& context, HostInstance& instance, const std::string& where)
{
    instance.setUp(48000, 512);
    if (!context.expect(instance.restoreForm(StoredForm::text, threePrograms()), "%s: a bank text is refused",
                        where.c_str()))
        return false;
    instance.setParameter(0, 0.123456789);
    StereoBuffers buffers(512);
    Noise noise(13);
    buffers.fillNoise(noise, 512, 0.5f);
    return processChecked(context, instance, buffers, 512, busyBound, where + ", over the bank of three");
}

// The bank after restoring the form over three programs; false where the
// format cannot express the form.
bool restoredOverThree(HostContext& context, HostInstance& instance, StoredForm form, const std::string& text,
                       std::string& before, std::string& after, const std::string& where)
{
    if (!overThree(context, instance, where))
        return false;
    before = instance.savedBankText();
    if (!instance.restoreForm(form, text))
        return false;
    after = instance.savedBankText();
    return true;
}

// The instance's output is the same bits as that of one never given the
// refused state.
void sameAsNeverGiven(HostContext& context, HostInstance& instance, const std::string& where)
{
    auto twin = context.driver.create();
    if (!overThree(context, *twin, where))
        return;
    StereoBuffers a(512), b(512);
    Noise noiseA(14), noiseB(14);
    for (int n = 0; n < 4; ++n) {
        a.fillNoise(noiseA, 512, 0.5f);
        b.fillNoise(noiseB, 512, 0.5f);
        if (!processChecked(context, instance, a, 512, busyBound, where)
            || !processChecked(context, *twin, b, 512, busyBound, where + ", never given it")
            || !sameOutput(context, b, a, 512,
                           format("%s: block %d, against an instance never given it", where.c_str(), n)))
            return;
    }
}

void stateEdges(HostContext& context)
{
    struct Expected {
        // Empty: the bank as it was before.
        std::vector<std::string> names;
        std::string firstGain;
    };
    const std::string three = threePrograms();
    std::string crlf = three;
    for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.replace(at, 1, "\r\n");
    const struct {
        const char* name;
        StoredForm form;
        std::string text;
        Expected expected;
    } rows[] = {
        {"a bank", StoredForm::text, bank({program("Q", "0.125")}), {{"Q", "Default", "Default"}, "0.125"}},
        {"a longer bank", StoredForm::text,
         bank({program("P1", "3"), program("P2", "1"), program("P3", "1"), program("P4", "1")}),
         {{"P1", "P2", "P3", "P4"}, "3"}},
        {"the list alone", StoredForm::text, "presetList", {{"Default", "Default", "Default"}, "1"}},
        {"empty", StoredForm::empty, "", {}},
        {"a program text", StoredForm::text, "Name\n\tX\nParameterList\n\tmasterGain\n\t\t3", {}},
        {"the list's key in other case", StoredForm::text, "PresetList\n\tPreset\n\t\tName\n\t\t\tX", {}},
        {"the list's key indented", StoredForm::text, "\tpresetList\n\t\tPreset", {}},
        {"lines ending in CR LF", StoredForm::text, crlf, {}},
        {"binary bytes", StoredForm::text, std::string("\x01\xff\t\n\x80presetLis", 14), {}},
        {"unknown ids and unreadable values", StoredForm::text,
         bank({"\tPreset\n\t\tName\n\t\t\tOdd\n\t\tParameterList\n\t\t\tnoSuchParam\n\t\t\t\t3"
               "\n\t\t\tmasterGain\n\t\t\t\tloud"}),
         {{"Odd", "Default", "Default"}, "1"}},
        {"foreign magic", StoredForm::foreignHeader, three, {}},
        {"truncated", StoredForm::truncated, three, {}},
        {"oversized", StoredForm::oversized, three, {}},
        {"no state at all", StoredForm::missing, "", {{"Default"}, "1"}},
    };
    for (const auto& row : rows) {
        auto instance = context.driver.create();
        std::string before, after;
        if (!restoredOverThree(context, *instance, row.form, row.text, before, after, row.name))
            continue;
        if (row.expected.names.empty()) {
            if (context.expect(after == before, "%s: the bank changed", row.name))
                sameAsNeverGiven(context, *instance, row.name);
            continue;
        }
        std::vector<Preset> read;
        readBank(read, after);
        std::vector<std::string> programs;
        for (const Preset& p : read)
            programs.push_back(p.name);
        std::string names;
        for (const std::string& n : programs)
            names += " \"" + n + "\"";
        if (!context.expect(programs == row.expected.names, "%s: programs%s", row.name, names.c_str()))
            continue;
        context.expect(read[0].values["masterGain"] == row.expected.firstGain, "%s: the first master gain is %s",
                       row.name, read[0].values["masterGain"].c_str());
        if (context.reference) {
            auto vst2 = context.reference->create();
            std::string vst2Before, vst2After;
            if (restoredOverThree(context, *vst2, row.form, row.text, vst2Before, vst2After, row.name))
                context.expect(after == vst2After, "%s: not the bank the VST 2 library restores", row.name);
        }
    }
}

} // namespace

void addStateEdgeScenarios(std::vector<HostScenario>& list)
{
    list.push_back({"state-edges",
                    "banks, empty, foreign, cut, oversized and missing states over a bank of three: one resulting "
                    "bank in every format, the VST 2 library's",
                    hostEqualiser, stateEdges});
}
