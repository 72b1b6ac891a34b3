/*
 * Checks what is reported when preset texts are read leniently. readPreset or readBank turns text
 * into presets and reports faults of layout, then loadValues applies a preset to the parameters
 * and reports faults of single values and missing entries. Both steps write to the same Collected,
 * so its order shows the reader's messages first. Reporting must not alter the result, and texts
 * written by the program itself must give no message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/BoolParam.h"
#include "framework/IntegerParam.h"
#include "framework/ListParam.h"
#include "framework/PresetText.h"
#include "framework/TextDiagnostics.h"
#include "framework/UnitParams.h"

namespace {

using Severity = TextDiagnostics::Severity;

// Keeps reports in order of arrival. Index i in both vectors belongs to the same report, so they
// must grow together.
class Collected : public TextDiagnostics {
public:
    void report(Severity severity, const std::string& message) override
    {
        messages.push_back(message);
        severities.push_back(severity);
    }
    std::vector<std::string> messages;
    std::vector<Severity> severities;
};

struct Parameters {
    // Declared first because the parameters below take its address when they are built; it is also
    // destroyed after them. Their order of declaration shows in the messages: values are reported
    // in it, whatever the order in the text.
    ParameterList list;
    GainParam master{&list, "masterGain", "Master gain", 1.0, 0.0, 4.0};
    FrequencyParam frequency{&list, "A:centerFreq", "A:center freq", 750.0, 20.0, 20000.0};
    QParam q{&list, "A:Q", "A:Q", 1.0, 0.0625, 32.0};
    OnOffParam bypass{&list, "A:bypass", "A:bypass", false};
    ListParam<int> type{&list, "A:type", "A:type"};
    IntegerParam steps{&list, "steps", "steps", "", 1, 0, 3};

    Parameters()
    {
        type.addItem(0, "Kestro A", "kestroA");
        type.addItem(1, "Kestro B", "kestroB");
        type.setDefaultValue(1);
    }

    // A snapshot of the current values as a preset without a name, for comparing two sets of
    // parameters or writing them as text.
    Preset values()
    {
        Preset p;
        list.storeValues(p);
        return p;
    }
};

} // namespace

TEST(TextDiagnostics, EveryLenientReadingIsToldAndNothingElseChanges)
{
    // Each entry has its own fault. The last two lines are indented with spaces and ignored, so
    // their 2 does not replace 9.99999 as a later duplicate would. The space after 7 is accepted
    // without a message.
    const std::string text = "Name\n\tMine\nParameterList\n"
                             "\tA:Q\n\t\tabc\n"
                             "\tA:bypass\n\t\tTrue\n"
                             "\tA:centerFreq\n\t\t1kHz\n"
                             "\tA:type\n\t\tkestroA\n"
                             "\tmasterGain\n\t\t9.99999\n"
                             "\tsteps\n\t\t7 \n"
                             "\tvolume\n\t\t1\n"
                             "    masterGain\n        2";
    // The same text is read once without and once with diagnostics, so any difference between the
    // results comes from the reporting.
    Parameters quiet;
    Preset quietPreset;
    readPreset(quietPreset, text);
    quiet.list.loadValues(quietPreset);

    Parameters told;
    Collected diagnostics;
    Preset toldPreset;
    readPreset(toldPreset, text, &diagnostics);
    told.list.loadValues(toldPreset, &diagnostics);

    EXPECT_EQ(toldPreset.values, quietPreset.values);
    EXPECT_EQ(told.values().values, quiet.values().values);
    // Only the 1 of "1kHz" is read, as stored texts take no prefixes, and 1 is then raised to the
    // minimum 20.
    EXPECT_EQ(told.frequency.getValue(), 20.0);
    EXPECT_EQ(told.master.getValue(), 4.0);

    // The reader's message comes first, then the parameters in list order, then unknown ids, then
    // the verdict on the whole program. Limited values do not prevent that verdict: masterGain and
    // steps were read and limited, yet it still follows.
    const std::vector<std::string> expected = {
        "2 lines begin with spaces where the format has tabs; they are ignored",
        "masterGain: 9.99999 is outside 0 to 4; 4 is used",
        "A:centerFreq: of '1kHz' only '1' is read; 'kHz' is ignored",
        "A:centerFreq: 1 is outside 20 to 20000; 20 is used",
        "A:Q: 'abc' is not a number; the default 1 is used",
        "A:bypass: 'True' is not true or false; the default false is used",
        "A:type: 'kestroA' is not one of Kestro A, Kestro B; the default Kestro B is used",
        "steps: 7 is outside 0 to 3; 3 is used",
        "'volume' is the id of no parameter; its value is ignored",
        "no entry of the program is a parameter id with a readable value; every parameter takes its default",
    };
    EXPECT_EQ(diagnostics.messages, expected);
    EXPECT_EQ(diagnostics.severities.front(), Severity::error);
    EXPECT_EQ(diagnostics.severities.back(), Severity::error);
}

// Hand-edited texts: what each mistake is told as, and how gravely.
TEST(TextDiagnostics, ProgramsThatLoseParametersSayWhichAndHow)
{
    Parameters defaults;
    Preset stored = defaults.values();
    stored.name = "Mine";
    const std::string full = presetToText(stored);
    // Cuts just after the first occurrence of end, which must exist in full: npos plus the size
    // would wrap round to a cut near the start.
    const auto upTo = [&full](const std::string& end) { return full.substr(0, full.find(end) + end.size()); };
    struct Case {
        std::string text;
        std::vector<std::pair<Severity, std::string>> reports;
    };
    // Missing parameters count as a cut when those present are the first ones in either the stored
    // order or the parameters' own. The stored order is A:Q, A:bypass, A:centerFreq, A:type,
    // masterGain, steps, so stopping at A:centerFreq loses three. With only A:Q and steps present
    // neither order fits, and the missing ids are listed instead. A key cut in the middle, such as
    // "A:ty", is not reported as an unknown id. In the hints, factor 3 is 20 log10(3) = 9.5 dB,
    // while +3 dB is 10^(3/20) = 1.41254.
    const Case cases[] = {
        {full, {}},
        {full + "\n\tA:Q\n\t\t3", {{Severity::warning, "'A:Q' is given twice; the later value '3' is used"}}},
        {"Name\n\tMine\nParameterList\n\tA:Q\n\t\t2\n\tsteps\n\t\t1",
         {{Severity::warning, "the program has no value for masterGain, A:centerFreq, A:bypass, A:type; they take "
                              "their defaults"}}},
        // Cut at a line boundary, inside a key, after a key without its value.
        {upTo("\tA:centerFreq\n\t\t750"),
         {{Severity::warning, "the program is cut short after A:centerFreq; the 3 parameters after it take their "
                              "defaults"}}},
        {upTo("\tA:centerFreq\n\t\t750\n\tA:ty"),
         {{Severity::warning, "the program is cut short after A:centerFreq; the 3 parameters after it take their "
                              "defaults"}}},
        {upTo("\tA:type"),
         {{Severity::warning, "A:type: '' is not one of Kestro A, Kestro B; the default Kestro B is used"},
          {Severity::warning, "the program is cut short after A:type; the 2 parameters after it take their "
                              "defaults"}}},
        // Written in the parameters' own order, cut inside the fourth.
        {"Name\n\tMine\nParameterList\n\tmasterGain\n\t\t1\n\tA:centerFreq\n\t\t750\n\tA:Q\n\t\t1\n\tA:by",
         {{Severity::warning, "the program is cut short after A:Q; the 3 parameters after it take their "
                              "defaults"}}},
        {"Name\n\tMine\nParameterList\n\t",
         {{Severity::warning, "the program's ParameterList is empty; every parameter takes its default"}}},
        {"Name\n\tMine\nParameterList\n\tvolume\n\t\t1",
         {{Severity::warning, "'volume' is the id of no parameter; its value is ignored"},
          {Severity::error, "no entry of the program is a parameter id with a readable value; every parameter "
                            "takes its default"}}},
        {"Name\n    Mine\nParameterList\n    A:Q\n        2",
         {{Severity::error, "3 lines begin with spaces where the format has tabs; they are ignored"},
          {Severity::warning, "the program's ParameterList is empty; every parameter takes its default"}}},
        // Gains are factors: a whole number or a silent master looks like decibels.
        {full + "\n\tmasterGain\n\t\t3",
         {{Severity::warning, "'masterGain' is given twice; the later value '3' is used"},
          {Severity::hint, "masterGain: factor 3 is +9.5 dB; for +3 dB write 1.41254"}}},
        {full + "\n\tmasterGain\n\t\t0",
         {{Severity::warning, "'masterGain' is given twice; the later value '0' is used"},
          {Severity::hint, "masterGain: factor 0 is silence; for 0 dB write 1"}}},
    };
    for (const Case& c : cases) {
        Collected diagnostics;
        Preset preset;
        readPreset(preset, c.text, &diagnostics);
        // New parameters for each case, so that no value loaded by an earlier text remains.
        Parameters p;
        p.list.loadValues(preset, &diagnostics);
        std::vector<std::pair<Severity, std::string>> got;
        for (std::size_t i = 0; i < diagnostics.messages.size(); ++i)
            got.emplace_back(diagnostics.severities[i], diagnostics.messages[i]);
        // Compares severity, wording and order at once, so an extra or missing report fails too.
        EXPECT_EQ(got, c.reports) << c.text;
    }
}

TEST(TextDiagnostics, BankIndentedWithSpacesIsToldOnce)
{
    Collected diagnostics;
    std::vector<Preset> bank(1);
    readBank(bank, "presetList\n  Preset\n    Name\n      Mine\n    ParameterList\n      masterGain\n        2",
             &diagnostics);
    ASSERT_EQ(diagnostics.messages.size(), 1u);
    // Six of the seven lines are indented; "presetList" is not. The count covers the whole bank in
    // one message, and no values are loaded here that could add others.
    EXPECT_EQ(diagnostics.messages[0], "6 lines begin with spaces where the format has tabs; they are ignored");
    EXPECT_EQ(diagnostics.severities[0], Severity::error);
}

TEST(TextDiagnostics, StoredTextsReadBackWithoutAWord)
{
    Parameters p;
    // Neither this nor the type below is a default, so a value lost on the way would show. The
    // many digits test that the text keeps enough of them.
    p.frequency.setValue(1234.5678);
    p.type.setValue(0);
    const Preset stored = p.values();
    std::vector<Preset> bank{stored, stored};
    Collected diagnostics;
    std::vector<Preset> read;
    readBank(read, bankToText(bank), &diagnostics);
    // Has to stop the test on failure, because read[1] is used below. Taking the second copy also
    // checks that a preset following another is read in full.
    ASSERT_EQ(read.size(), 2u);
    Parameters q;
    q.list.loadValues(read[1], &diagnostics);
    // front() is evaluated only when the expectation fails, and then there is at least one
    // message.
    EXPECT_TRUE(diagnostics.messages.empty()) << diagnostics.messages.front();
    EXPECT_EQ(q.values().values, stored.values);
}
