/*
 * Pins down the tab-indented text form of presets and banks, where a key stands on its own line
 * and its value follows one tab deeper. presetToText writes one program and bankToText nests
 * programs under presetList, while readPreset and readBank fill existing objects from such text.
 * Reading skips what it does not know, but a bank text without presetList throws. The stream
 * readers underneath consume their input as they go, so each call continues where the last one
 * stopped.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/PresetText.h"

namespace {

using Bank = std::vector<Preset>;

// The map sorts its keys, so A:centerFreq is written before masterGain although it is listed
// second here.
const Preset example{"Default", {{"masterGain", "1"}, {"A:centerFreq", "750"}}};

// Each nesting level adds one tab, and no line feed follows the last value.
const std::string exampleBank = "presetList\n"
                                "\tPreset\n"
                                "\t\tName\n"
                                "\t\t\tDefault\n"
                                "\t\tParameterList\n"
                                "\t\t\tA:centerFreq\n"
                                "\t\t\t\t750\n"
                                "\t\t\tmasterGain\n"
                                "\t\t\t\t1";

bool samePresets(const Bank& a, const Bank& b)
{
    // Equal sizes have to be established first, because the loop indexes both banks by the size of
    // a.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].values != b[i].values)
            return false;
    }
    return true;
}

// The entry readBank uses to fill places for which the text has no preset.
Preset fresh() { return Preset{"Default", {}}; }

} // namespace

TEST(PresetText, WritingHelpers)
{
    // A line feed at the end opens a third, empty line, which is indented too. That keeps the feed
    // part of the value when the block is read back.
    EXPECT_EQ(indentText("a\nb\n", 2), "\t\ta\n\t\tb\n\t\t");
    EXPECT_EQ(indentText("a\nb", 0), "a\nb");
    EXPECT_EQ(indentText("", 1), "\t");
    EXPECT_EQ(makeField("key", ""), "key\n\t");
    std::string target;
    appendLine(target, "one");
    appendLine(target, "");
    appendField(target, "k", "v");
    EXPECT_EQ(target, "one\n\nk\n\tv");
}

TEST(PresetText, ExampleBankAndProgramByteForByte)
{
    EXPECT_EQ(bankToText({example}), exampleBank);
    EXPECT_EQ(presetToText(example), "Name\n\tDefault\nParameterList\n\tA:centerFreq\n\t\t750\n\tmasterGain\n\t\t1");
    // An empty name or map still leaves an indented empty line below its key.
    EXPECT_EQ(presetToText(Preset{"", {}}), "Name\n\t\nParameterList\n\t");
    EXPECT_EQ(bankToText({}), "presetList\n\t");
}

TEST(PresetText, ProgramRoundTripsAwkwardTexts)
{
    // Line feeds inside a text are indented with it, and reading removes only the tabs of the
    // nesting, so a text's own leading tabs survive. A parameter called Name sits one level deeper
    // than the program's Name field and must not be mistaken for it. The keys "ab" and "a" check
    // that a prefix is not taken for a match.
    const Preset cases[] = {
        {"", {}},
        {"line\nfeed", {{"a", "x\ny"}, {"b", "\tleading tab"}}},
        {"\tTabbed\n\t\tname", {{"key", ""}, {"k2", "\n"}, {"k3", "ends with feed\n"}}},
        {"Name", {{"Name", "ParameterList"}, {"ab", "1"}, {"a", "2"}}},
        {"trailing tab\t", {{"x", "\t\t"}}},
    };
    for (const Preset& preset : cases) {
        SCOPED_TRACE(preset.name);
        // Starting from other content reveals anything that reading fails to replace.
        Preset read{"previous", {{"stale", "1"}}};
        readPreset(read, presetToText(preset));
        EXPECT_EQ(read.name, preset.name);
        EXPECT_EQ(read.values, preset.values);
    }
}

TEST(PresetText, BankRoundTripKeepsOrder)
{
    const Bank bank = {{"First", {{"masterGain", "0.5"}}}, {"Second\nline", {}}, {"\tThird", {{"A:Q", "1.41421"}}}};
    Bank read = {fresh(), fresh(), fresh()};
    readBank(read, bankToText(bank));
    EXPECT_TRUE(samePresets(read, bank));
}

TEST(PresetText, ReadBankPadsToTheFormerSizeAndGrows)
{
    Bank three = {{"a", {{"x", "1"}}}, {"b", {}}, {"c", {}}};
    readBank(three, exampleBank);
    // One preset is read into three places: the remaining two become fresh entries and do not keep
    // the old b and c.
    EXPECT_TRUE(samePresets(three, Bank{example, fresh(), fresh()}));

    const Bank five(5, Preset{"P", {{"k", "v"}}});
    // A bank smaller than the text grows, here from one entry to five.
    Bank one = {fresh()};
    readBank(one, bankToText(five));
    EXPECT_TRUE(samePresets(one, five));

    Bank two = {{"a", {{"x", "1"}}}, {"b", {{"y", "2"}}}};
    // The key alone counts as an empty list, so both entries are replaced by fresh ones and
    // nothing is thrown.
    readBank(two, "presetList");
    EXPECT_TRUE(samePresets(two, Bank{fresh(), fresh()}));
}

TEST(PresetText, MissingPresetListLeavesTheBankUntouched)
{
    const Bank original = {{"Mine", {{"masterGain", "2"}}}, {"Other", {}}};
    // The key must match exactly at the start of a line. A leading tab makes the line part of a
    // value, a carriage return stays in the key, and a zero byte in front ends the text before the
    // key is seen.
    const std::string texts[] = {
        presetToText(example),
        "",
        "presetlist\n\tPreset",
        "\tpresetList\n\t\tPreset",
        "presetList\r\n\tPreset\r\n",
        std::string("\0presetList", 11),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Bank bank = original;
        try {
            readBank(bank, text);
            // ADD_FAILURE does not leave the function, so the check that the bank is unchanged
            // still runs.
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Couldn't find presetList chunk");
        }
        EXPECT_TRUE(samePresets(bank, original));
    }
}

TEST(PresetText, TolerantReading)
{
    struct Case {
        const char* what;
        std::string text;
        Preset expected;
    };
    // The old map entry disappears in every case, whereas the name "current" stays unless a Name
    // field is found. A Name without a block below it does count and gives an empty name. In the
    // zero byte case the length 17 carries the second Name into the string, so that reading has
    // something to ignore.
    const Case cases[] = {
        {"no Name keeps the name", "ParameterList\n\tk\n\t\tv", {"current", {{"k", "v"}}}},
        {"no ParameterList empties the map", "Name\n\tN", {"N", {}}},
        {"later Name wins", "Name\n\tA\nName\n\tB", {"B", {}}},
        {"lists add up, later duplicates win",
         "ParameterList\n\ta\n\t\t1\n\tb\n\t\t2\nParameterList\n\ta\n\t\t3",
         {"current", {{"a", "3"}, {"b", "2"}}}},
        {"keys match case-sensitively", "name\n\tlower\nNAME\n\tupper", {"current", {}}},
        {"carriage returns break the keys", "Name\r\n\tCR\r\nParameterList\r\n\tk\r\n\t\tv\r", {"current", {}}},
        {"other fields are ignored", "Extra\n\tstuff\n\t\tdeeper\nName\n\tN\nMore", {"N", {}}},
        {"stray indented lines first", "\t\tjunk\n\tjunk\nName\n\tN", {"N", {}}},
        {"empty value block", "Name\nParameterList\n\tk", {"", {{"k", ""}}}},
        {"text ends at the first zero byte", std::string("Name\n\tA\0\nName\n\tB", 17), {"A", {}}},
        {"line feed at the end", "Name\n\tN\n", {"N", {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Preset preset{"current", {{"old", "entry"}}};
        readPreset(preset, c.text);
        EXPECT_EQ(preset.name, c.expected.name);
        EXPECT_EQ(preset.values, c.expected.values);
    }
}

TEST(PresetText, BankFieldsAroundAndInsideTheList)
{
    // Every field inside the list is a preset whatever its key; fields outside
    // it and a second presetList are ignored; an entry without Name is "Default".
    const std::string text = "before\n\tx\n"
                             "presetList\n"
                             "\tPreset\n\t\tName\n\t\t\tOne\n"
                             "\tAnything\n\t\tParameterList\n\t\t\tk\n\t\t\t\tv\n"
                             "after\n"
                             "presetList\n\tPreset\n\t\tName\n\t\t\tIgnored";
    Bank bank = {fresh()};
    readBank(bank, text);
    EXPECT_TRUE(samePresets(bank, Bank{{"One", {}}, {"Default", {{"k", "v"}}}}));

    Bank withTerminator = {fresh()};
    // The zero is appended through a counted string, since appending the literal "\0" would add
    // nothing.
    readBank(withTerminator, exampleBank + std::string(1, '\0'));
    EXPECT_TRUE(samePresets(withTerminator, Bank{example}));
}

TEST(PresetText, StreamReaders)
{
    // The first line is indented without a key and is skipped. The value of "key" loses one tab
    // per line, which leaves "v1\n\tv2". The empty line after "next" ends its block without being
    // consumed, so readKeyLine then returns it as an empty key.
    std::istringstream stream("\tskipped\nkey\n\tv1\n\t\tv2\nnext\n\nlast");
    std::string key;
    std::string value;
    ASSERT_TRUE(readField(stream, key, value));
    EXPECT_EQ(key, "key");
    EXPECT_EQ(value, "v1\n\tv2");
    ASSERT_TRUE(readField(stream, key, value));
    EXPECT_EQ(key, "next");
    EXPECT_EQ(value, "");
    ASSERT_TRUE(readKeyLine(stream, key));
    EXPECT_EQ(key, "");
    ASSERT_TRUE(findField(stream, "last", value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(readKeyLine(stream, key));

    std::istringstream none("a\n\tb\nc");
    // The only "b" is an indented value line, not a key, so the search runs to the end and fails.
    EXPECT_FALSE(findField(none, "b", value));

    std::istringstream broken("x");
    broken.setstate(std::ios::failbit);
    EXPECT_FALSE(readBlock(broken, value));
}
