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

// The bank after restoring the form over three programs; false where the
// format cannot express the form.
bool restoredOverThree(HostContext& context, HostInstance& instance, StoredForm form, const std::string& text,
                       std::string& before, std::string& after, const std::string& where)
{
    instance.setUp(48000, 512);
    const std::string three = bank({program("A", "2"), program("B", "0.5"), program("C", "0.25")});
    if (!context.expect(instance.restoreForm(StoredForm::text, three), "%s: a bank text is refused", where.c_str()))
        return false;
    before = instance.savedBankText();
    if (!instance.restoreForm(form, text))
        return false;
    after = instance.savedBankText();
    return true;
}

void stateEdges(HostContext& context)
{
    struct Expected {
        // Empty: the bank as it was before.
        std::vector<std::string> names;
        std::string firstGain;
    };
    const std::string three = bank({program("A", "2"), program("B", "0.5"), program("C", "0.25")});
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
            context.expect(after == before, "%s: the bank changed", row.name);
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
