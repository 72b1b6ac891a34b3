// One table of stored-state cases through the four built libraries, each
// loaded as its hosts load it. Every row expects one resulting bank (and with
// it the values of its first program) in every format that can tell the case
// apart; the answers each format returns stay its own.
#include "ProductIdentity.h"
#include "framework/PresetText.h"
#include "framework/StateHeader.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/reliability/PluginHost.h"
#include "tests/vst3/Vst3Host.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// What a host hands back: text is intact state, foreign, truncated and oversized damage the header
// or its agreement with the text, and missing means that no state was stored, which differs from
// an empty one.
enum class Input { text, empty, foreign, truncated, oversized, missing };

// One program's block, indented to sit under the list, with no newline at either end; bank adds
// the one before each block.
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

// The state every instance holds before a row's input. None of its gains is the default 1, so a
// bank left alone cannot be mistaken for one reset to defaults.
const std::string threePrograms = bank({program("A", "2"), program("B", "0.5"), program("C", "0.25")});

// The announced length is a separate argument so that it can disagree with the text.
std::string headed(const std::string& text, uint32_t announced)
{
    const auto header = StateHeader::make(announced);
    return std::string(header.data(), header.size()) + text;
}

// What VST 3 and CLAP hosts hand back for an input.
std::string streamBytes(Input input, const std::string& text)
{
    std::string bytes = headed(text, static_cast<uint32_t>(text.size()));
    switch (input) {
    case Input::empty:
        return "";
    case Input::foreign:
        bytes[0] = 'X';
        return bytes;
    case Input::truncated:
        // Only the last byte is dropped, while the header still announces the full length.
        return bytes.substr(0, bytes.size() - 1);
    case Input::oversized:
        // One more than the limit is announced, but the text itself stays short, so the refusal
        // has to come from the header.
        return headed(text, StateHeader::maxTextLength + 1);
    default:
        return bytes;
    }
}

// Bytes shorter than a header give an empty text, where substr would throw. A capture that failed
// then shows up as a wrong bank in the comparison.
std::string withoutHeader(const std::string& bytes)
{
    return bytes.size() >= StateHeader::size ? bytes.substr(StateHeader::size) : "";
}

// One format's instance: restores an input, captures the bank text.
class Format {
public:
    virtual ~Format() = default;
    // False: the format cannot tell this input apart (n/a).
    virtual bool restore(Input input, const std::string& text) = 0;
    // Gives the bare text in every format, with the header removed where there is one, so that the
    // captures can be compared directly.
    virtual std::string capture() = 0;
};

class Vst2 : public Format {
public:
    explicit Vst2(const PluginLibrary& library) : instance(library) { instance.setUp(48000, 512); }
    bool restore(Input input, const std::string& text) override
    {
        // This form passes the text with no header around it, so inputs that damage a header have
        // no counterpart here.
        if (input != Input::text && input != Input::empty)
            return false;
        instance.setChunk(input == Input::empty ? "" : text, false);
        return true;
    }
    std::string capture() override { return instance.getChunk(false); }

private:
    Instance instance;
};

class Vst3 : public Format {
public:
    explicit Vst3(const Vst3Module& module)
        : instance(module, vst3::Uid(thisProduct.vst3ClassId[0], thisProduct.vst3ClassId[1],
                                     thisProduct.vst3ClassId[2], thisProduct.vst3ClassId[3]))
    {
        instance.setUp(48000, 512);
    }
    bool restore(Input input, const std::string& text) override
    {
        if (input == Input::missing)
            return false;
        MemoryStream stream(streamBytes(input, text));
        // The returned answer is not examined; a row is judged by the bank captured afterwards.
        instance.component->setState(&stream);
        return true;
    }
    std::string capture() override
    {
        MemoryStream stream;
        EXPECT_EQ(instance.component->getState(&stream), vst3::kResultOk);
        return withoutHeader(stream.data);
    }

private:
    Vst3Instance instance;
};

class Clap : public Format {
public:
    explicit Clap(const clap_plugin_factory* factory) : instance(factory, host) { instance.activate(); }
    bool restore(Input input, const std::string& text) override
    {
        if (input == Input::missing)
            return false;
        instance.load(streamBytes(input, text));
        return true;
    }
    std::string capture() override { return withoutHeader(instance.save()); }

private:
    // Declared before the instance, whose constructor is given the host: members are built in this
    // order and destroyed in reverse.
    TestHost host;
    ClapInstance instance;
};

class Lv2 : public Format {
public:
    bool restore(Input input, const std::string& text) override
    {
        if (input == Input::missing) {
            // No stored value at all is a null pointer here, while an empty state is a pointer to
            // an empty string. This is the only format that tells the two apart.
            instance.restoreBank(nullptr, nullptr);
            return true;
        }
        if (input != Input::text && input != Input::empty)
            return false;
        const std::string bytes = input == Input::empty ? "" : text;
        instance.restoreBank(&bytes, nullptr);
        return true;
    }
    std::string capture() override { return instance.bankText(); }

private:
    Lv2Instance instance;
};

// The order of the members matters: the factory is made from the CLAP library, so the library must
// be loaded first and is released after it.
struct Libraries {
    PluginLibrary vst2{BORVANE_VST_LIBRARY};
    Vst3Module vst3{BORVANE_VST3_BUNDLE};
    ClapLibrary clapLibrary{BORVANE_CLAP_PATH};
    ClapFactory clap{clapLibrary};
};

struct Expected {
    // Empty: the bank as it was before.
    std::vector<std::string> names;
    // The master gain of the first program as it is written in the text. Not looked at when names
    // is empty.
    std::string firstGain;
};

} // namespace

TEST(StateTable, EveryFormatGivesOneAnswerPerCase)
{
    const Libraries libraries;
    struct Row {
        const char* name;
        Input input;
        std::string text;
        Expected expected;
    } rows[] = {
        {"a bank", Input::text, bank({program("Q", "0.125")}), {{"Q", "Default", "Default"}, "0.125"}},
        {"a longer bank", Input::text,
         bank({program("P1", "3"), program("P2", "1"), program("P3", "1"), program("P4", "1")}),
         {{"P1", "P2", "P3", "P4"}, "3"}},
        {"the list alone", Input::text, "presetList", {{"Default", "Default", "Default"}, "1"}},
        {"empty", Input::empty, "", {}},
        {"a program text", Input::text, "Name\n\tX\nParameterList\n\tmasterGain\n\t\t3", {}},
        {"foreign magic", Input::foreign, threePrograms, {}},
        {"truncated", Input::truncated, threePrograms, {}},
        {"oversized", Input::oversized, threePrograms, {}},
        {"no state at all", Input::missing, "", {{"Default"}, "1"}},
    };
    for (const Row& row : rows) {
        // New instances for every row, so nothing carries over from one input to the next. The
        // libraries are declared outside the loop and outlive them.
        std::unique_ptr<Format> formats[] = {std::make_unique<Vst2>(libraries.vst2),
                                             std::make_unique<Vst3>(libraries.vst3),
                                             std::make_unique<Clap>(libraries.clap.get()), std::make_unique<Lv2>()};
        const char* names[] = {"VST 2", "VST 3", "CLAP", "LV2"};
        // Set by the first format that reaches the comparison. In the row without any state that
        // is LV2 alone, so only the expected names and gain test it.
        std::optional<std::string> agreed;
        for (size_t f = 0; f < 4; ++f) {
            const std::string where = std::string(row.name) + " in " + names[f];
            Format& format = *formats[f];
            // The intact bank goes in first, so a refused input has something to leave unchanged
            // and a shorter bank has three places to fill. All four formats accept this input.
            ASSERT_TRUE(format.restore(Input::text, threePrograms)) << where;
            const std::string before = format.capture();
            if (!format.restore(row.input, row.text))
                continue;
            const std::string after = format.capture();
            // No names means the input must be refused, so the bank text has to be the same to the
            // last character.
            if (row.expected.names.empty()) {
                EXPECT_EQ(after, before) << where;
                continue;
            }
            std::vector<Preset> read;
            // Parsed back into programs, so a mismatch in names or gain is reported by itself
            // before the whole texts are compared.
            readBank(read, after);
            std::vector<std::string> programs;
            for (const Preset& p : read)
                programs.push_back(p.name);
            EXPECT_EQ(programs, row.expected.names) << where;
            // Stops here if nothing was read, since the next check takes the first program.
            ASSERT_FALSE(read.empty()) << where;
            // For the list alone this program is a padded one without stored values, yet the
            // capture must show the default gain of 1.
            EXPECT_EQ(read[0].values["masterGain"], row.expected.firstGain) << where;
            if (!agreed)
                agreed = after;
            EXPECT_EQ(after, *agreed) << where << ": not the bank of the formats before it";
        }
    }
}
