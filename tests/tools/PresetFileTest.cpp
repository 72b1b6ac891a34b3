/*
 * Checks that plug-in settings survive the trip through preset files and that bad files are
 * refused without side effects. Plug-ins are configured by setting strings, saved or hand-built
 * into a file in the test's temporary directory, then loaded into another instance. Results are
 * compared as the text values of the live parameters, beside the preset names and the current
 * program index. The refusal test works from a table of broken files, each with the piece of
 * message it must produce.
 */
#include "tools/PresetFile.h"

#include "ToolTestSupport.h"
#include "equaliser/Borvane.h"
#include "framework/PresetText.h"
#include "tools/FxFile.h"
#include "tools/ParameterSetting.h"
#include "tools/ToolError.h"

namespace {

// Reads the live parameters, not the preset list, so a load that filled a preset but never applied
// it would show up as a difference.
std::map<std::string, std::string> valuesOf(const Borvane& plugin)
{
    Preset p;
    plugin.getParameters().storeValues(p);
    return p.values;
}

void configure(Borvane& plugin)
{
    for (const char* s : {"masterGain=0.5", "A:centerFreq=123", "B:peakingGain=+6dB", "C:Q=4", "D:bypass=on",
                          "E:useGainCompensation=off", "E:type=Orfanidis"})
        applySetting(plugin.getParameters(), s);
}

} // namespace

class PresetFileTest : public TempDirTest
{
};

TEST_F(PresetFileTest, SavedFilesLoadBackIntoAFreshPlugin)
{
    Borvane saved;
    configure(saved);
    saved.getPresets()[0].name = "Mine";
    // The program index and the settings stay the same; the file extension is what varies between
    // rounds.
    for (const char* name : {"p.fxp", "p.fxb", "p.txt", "p.chunk"}) {
        savePresetFile(saved, 0, path(name));
        // A new instance per round, so values from the previous file cannot make a failed load
        // look right.
        Borvane loaded;
        int32_t current = 0;
        loadPresetFile(loaded, current, path(name));
        EXPECT_EQ(valuesOf(loaded), valuesOf(saved)) << name;
        EXPECT_EQ(loaded.getPresets()[0].name, "Mine") << name;
    }
}

TEST_F(PresetFileTest, ChunksAreWhatThePluginItselfReads)
{
    Borvane saved;
    configure(saved);
    savePresetFile(saved, 0, path("p.fxp"));
    savePresetFile(saved, 0, path("p.fxb"));
    savePresetFile(saved, 0, path("p.txt"));

    const FxFile program = parseFxFile(readText(path("p.fxp")));
    EXPECT_EQ(program.kind, FxFile::Kind::ProgramChunk);
    EXPECT_EQ(program.pluginId, saved.getUniqueId());
    // The same 31 that float records must supply, as the refusal test below expects.
    EXPECT_EQ(program.count, 31);
    // A host hands the plug-in the chunk with its terminating zero.
    ASSERT_FALSE(program.chunk.empty());
    // back() is undefined on an empty string, hence the ASSERT before it.
    EXPECT_EQ(program.chunk.back(), '\0');
    Borvane host;
    // Reading the chunk fills the stored preset alone; loadValues then carries it into the
    // parameters that valuesOf reads.
    readPreset(host.getPresets()[0], program.chunk);
    host.getParameters().loadValues(host.getPresets()[0]);
    EXPECT_EQ(valuesOf(host), valuesOf(saved));

    const FxFile bank = parseFxFile(readText(path("p.fxb")));
    EXPECT_EQ(bank.kind, FxFile::Kind::BankChunk);
    Borvane bankHost;
    readBank(bankHost.getPresets(), bank.chunk);
    bankHost.getParameters().loadValues(bankHost.getPresets()[0]);
    EXPECT_EQ(valuesOf(bankHost), valuesOf(saved));

    // The expected text is built from the live parameters and given the stored name, then must
    // match the file byte for byte.
    Preset preset;
    saved.getParameters().storeValues(preset);
    preset.name = saved.getPresets()[0].name;
    EXPECT_EQ(readText(path("p.txt")), presetToText(preset));
}

TEST_F(PresetFileTest, BanksKeepEveryProgramAndTheCurrentOne)
{
    Borvane saved;
    Preset second;
    second.name = "Second";
    second.values = {{"A:centerFreq", "4000"}};
    saved.getPresets().push_back(second);
    saved.getPresets().push_back(Preset{"Third", {}});
    // Program 1 is about to be saved as the current one, so the live parameters are first set to
    // its values.
    saved.getParameters().loadValues(second);
    savePresetFile(saved, 1, path("bank.fxb"));

    Borvane loaded;
    int32_t current = 0;
    loadPresetFile(loaded, current, path("bank.fxb"));
    // One preset that a new plug-in starts with, plus the two pushed above.
    ASSERT_EQ(loaded.getPresets().size(), 3u);
    EXPECT_EQ(current, 1);
    // This program has no values of its own, so its name alone shows that it was kept.
    EXPECT_EQ(loaded.getPresets()[2].name, "Third");
    EXPECT_EQ(loaded.getParameters().find("A:centerFreq")->getValueString(), "4000");
}

TEST_F(PresetFileTest, FloatRecordsMapThroughTheNormalisedScale)
{
    Borvane reference;
    configure(reference);
    FxFile program;
    program.kind = FxFile::Kind::ProgramFloats;
    program.pluginId = reference.getUniqueId();
    program.programName = "Floats";
    for (int32_t i = 0; i < reference.getParameters().size(); ++i)
        program.values.push_back(reference.getParameters().getNormalized(i));
    writeText(path("floats.fxp"), writeFxFile(program));

    Borvane loaded;
    int32_t current = 0;
    loadPresetFile(loaded, current, path("floats.fxp"));
    EXPECT_EQ(loaded.getPresets()[0].name, "Floats");
    // Compared on the 0 to 1 scale that the file stores, and for exact equality.
    for (int32_t i = 0; i < reference.getParameters().size(); ++i)
        EXPECT_EQ(loaded.getParameters().getNormalized(i), reference.getParameters().getNormalized(i)) << i;

    FxFile bank;
    bank.kind = FxFile::Kind::BankFloats;
    bank.version = 2;
    // The current program is the second, so a loader that applied the first would leave zeros in
    // the parameters.
    bank.currentProgram = 1;
    bank.pluginId = reference.getUniqueId();
    bank.programs = {{"Zero", std::vector<float>(31, 0.0f)}, {"Ref", program.values}};
    writeText(path("floats.fxb"), writeFxFile(bank));
    Borvane fromBank;
    loadPresetFile(fromBank, current, path("floats.fxb"));
    EXPECT_EQ(current, 1);
    ASSERT_EQ(fromBank.getPresets().size(), 2u);
    EXPECT_EQ(fromBank.getPresets()[0].name, "Zero");
    // Normalised 0 is the bottom of the parameter's range, which for this frequency is 20.
    EXPECT_EQ(fromBank.getPresets()[0].values.at("A:centerFreq"), "20");
    EXPECT_EQ(valuesOf(fromBank), valuesOf(loaded));
}

TEST_F(PresetFileTest, RefusesWhatIsNotOurPreset)
{
    Borvane plugin;
    FxFile foreign;
    foreign.kind = FxFile::Kind::ProgramChunk;
    foreign.pluginId = fourCharCode("Abcd");
    // The chunk is laid out like a preset, so that the foreign ID is the reason for refusal.
    foreign.chunk = "Name\n\tX\nParameterList\n\t";
    FxFile wrongCount;
    wrongCount.kind = FxFile::Kind::ProgramFloats;
    wrongCount.pluginId = plugin.getUniqueId();
    wrongCount.values = std::vector<float>(30, 0.5f);
    FxFile outOfRange = wrongCount;
    outOfRange.values = std::vector<float>(31, 0.5f);
    // Counted from zero: index 4 is the "parameter 4" of the expected message.
    outOfRange.values[4] = 1.5f;
    FxFile programWithoutText = foreign;
    // With the plug-in's own ID the file passes the ID check and fails on its contents instead.
    programWithoutText.pluginId = plugin.getUniqueId();
    programWithoutText.chunk = "garbage";

    struct Case
    {
        const char* name;
        std::string data;
        const char* message;
    };
    // Each message is a fragment searched for in the error, so the text around it may vary.
    const Case cases[] = {
        {"foreign.fxp", writeFxFile(foreign), "belongs to another plug-in (ID 'Abcd', not 'Vk3r')"},
        {"count.fxp", writeFxFile(wrongCount), "has 30 parameters, expected 31"},
        {"range.fxp", writeFxFile(outOfRange), "gives parameter 4 the value 1.5, outside 0 to 1"},
        {"garbage.fxp", writeFxFile(programWithoutText), "no ParameterList field"},
        {"cut.fxb", writeFxFile(foreign).substr(0, 30), "truncated"},
        {"empty.txt", "", "is empty"},
        {"notes.txt", "just some words\n", "not a preset"},
    };
    for (const Case& c : cases) {
        writeText(path(c.name), c.data);
        Borvane target;
        // Settings are made before the load, so that a file applied in part before its refusal
        // would differ from the snapshot.
        configure(target);
        const auto before = valuesOf(target);
        int32_t current = 0;
        try {
            loadPresetFile(target, current, path(c.name));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ToolError& e) {
            const std::string message = e.what();
            // Besides the reason, the error must quote the full path of the file.
            EXPECT_NE(message.find("'" + path(c.name).string() + "'"), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
        }
        EXPECT_EQ(valuesOf(target), before) << c.name << " changed the settings";
    }

    int32_t current = 0;
    EXPECT_THROW(loadPresetFile(plugin, current, path("missing.fxp")), ToolError);
}

TEST_F(PresetFileTest, TextWithWindowsLineEndsStillReads)
{
    // The last value ends at the end of the file with no line break, so the reader must cope with
    // that as well as with the carriage returns.
    writeText(path("crlf.txt"), "Name\r\n\tEdited\r\nParameterList\r\n\tA:centerFreq\r\n\t\t2500");
    Borvane plugin;
    int32_t current = 0;
    loadPresetFile(plugin, current, path("crlf.txt"));
    EXPECT_EQ(plugin.getPresets()[0].name, "Edited");
    EXPECT_EQ(plugin.getParameters().find("A:centerFreq")->getValueString(), "2500");
}
