/*
 * Checks the messages that reading a preset can send to an optional TextDiagnostics. Text goes
 * through readPreset or readBank into a Preset and from there through loadValues into parameters,
 * and both steps can report to the same object. Reporting must not alter the outcome, so one test
 * runs the same text with and without it. The other makes sure that texts the program wrote itself
 * cause no message.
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

class Collected : public TextDiagnostics {
public:
    void report(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// The list comes first because the parameters register with it while they are constructed. Their
// order here is also the order of the messages from loadValues.
struct Parameters {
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

    // Takes the current state as text, which lets two sets of parameters be compared in one step.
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
    // Each field is readable only with some leniency. The last two lines are indented with spaces,
    // so they do not belong to the ParameterList block and count as unknown fields of the program.
    const std::string text = "Name\n\tMine\nParameterList\n"
                             "\tA:Q\n\t\tabc\n"
                             "\tA:bypass\n\t\tTrue\n"
                             "\tA:centerFreq\n\t\t1kHz\n"
                             "\tA:type\n\t\tkestroA\n"
                             "\tmasterGain\n\t\t9.99999\n"
                             "\tsteps\n\t\t7 \n"
                             "\tvolume\n\t\t1\n"
                             "    masterGain\n        2";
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
    // "1kHz" is read as 1 and then raised to the minimum 20, which is why this field produces two
    // messages.
    EXPECT_EQ(told.frequency.getValue(), 20.0);
    EXPECT_EQ(told.master.getValue(), 4.0);

    // The messages from readPreset come first, then those of loadValues in list order and not in
    // text order, and last the id that no parameter has. The space after the 7 is passed over
    // without a message; only the range is reported.
    const std::vector<std::string> expected = {
        "the line '    masterGain' is no field of a program (Name, ParameterList) and begins with spaces where the "
        "format has tabs; it is ignored",
        "the line '        2' is no field of a program (Name, ParameterList) and begins with spaces where the "
        "format has tabs; it is ignored",
        "masterGain: 9.99999 is outside 0 to 4; 4 is used",
        "A:centerFreq: of '1kHz' only '1' is read; 'kHz' is ignored",
        "A:centerFreq: 1 is outside 20 to 20000; 20 is used",
        "A:Q: 'abc' is not a number; the default 1 is used",
        "A:bypass: 'True' is not true or false; the default false is used",
        "A:type: 'kestroA' is not one of Kestro A, Kestro B; the default Kestro B is used",
        "steps: 7 is outside 0 to 3; 3 is used",
        "'volume' is the id of no parameter; its value is ignored",
    };
    EXPECT_EQ(diagnostics.messages, expected);
}

TEST(TextDiagnostics, StoredTextsReadBackWithoutAWord)
{
    Parameters p;
    // Stored with six significant digits as 1234.57, so the end of the test compares stored texts
    // and not the original number.
    p.frequency.setValue(1234.5678);
    p.type.setValue(0);
    const Preset stored = p.values();
    std::vector<Preset> bank{stored, stored};
    Collected diagnostics;
    std::vector<Preset> read;
    readBank(read, bankToText(bank), &diagnostics);
    // Has to stop the test on failure, since read[1] is used below.
    ASSERT_EQ(read.size(), 2u);
    Parameters q;
    q.list.loadValues(read[1], &diagnostics);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(diagnostics.messages.empty()) << diagnostics.messages.front();
    EXPECT_EQ(q.values().values, stored.values);
}
