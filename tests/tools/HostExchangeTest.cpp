// Presets cross between the tool and the built plug-in library the way a
// host carries them: .fxp/.fxb bodies through effSetChunk and effGetChunk.
#include "ToolTestSupport.h"
#include "equaliser/Borvane.h"
#include "framework/PresetText.h"
#include "tools/FxFile.h"
#include "tools/ParameterSetting.h"
#include "tools/PresetFile.h"
#include "tests/reliability/PluginLibrary.h"
#include "vst/VstAbi.h"

namespace {

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class LoadedPlugin
{
public:
    // Throws std::runtime_error when the library cannot be loaded.
    LoadedPlugin() : library(BORVANE5_LIBRARY)
    {
        const PluginLibrary::Entry entry = library.find("VSTPluginMain");
        effect = entry ? entry(hostCallback) : nullptr;
        if (effect)
            call(effOpen);
    }
    ~LoadedPlugin()
    {
        if (effect)
            call(effClose);
    }
    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    }
    // The current program's values as the plug-in itself stores them.
    std::map<std::string, std::string> programValues()
    {
        void* data = nullptr;
        const VstIntPtr size = call(effGetChunk, 1, 0, &data);
        Preset preset;
        if (size > 0)
            readPreset(preset, std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)));
        return preset.values;
    }

    PluginLibrary library;
    AEffect* effect = nullptr;
};

} // namespace

class HostExchangeTest : public TempDirTest
{
};

TEST_F(HostExchangeTest, PluginLoadsTheToolsFilesAndTheToolLoadsThePlugins)
{
    LoadedPlugin host;
    ASSERT_NE(host.effect, nullptr);

    Borvane tool;
    for (const char* s : {"masterGain=-4dB", "A:centerFreq=90", "B:type=Orfanidis", "C:bypass=on", "E:Q=5"})
        applySetting(tool.getParameters(), s);
    savePresetFile(tool, 0, path("p.fxp"));
    savePresetFile(tool, 0, path("p.fxb"));
    Preset stored;
    tool.getParameters().storeValues(stored);
    const std::map<std::string, std::string> toolValues = stored.values;

    for (const char* name : {"p.fxp", "p.fxb"}) {
        // What a host checks before it hands the body over.
        FxFile file = parseFxFile(readText(path(name)));
        ASSERT_EQ(file.pluginId, host.effect->uniqueID);
        EXPECT_EQ(file.pluginVersion, host.effect->version);
        EXPECT_EQ(file.count, file.isBank() ? host.effect->numPrograms : host.effect->numParams);
        host.call(effSetChunk, file.isBank() ? 0 : 1, static_cast<VstIntPtr>(file.chunk.size()), file.chunk.data());
        if (file.isBank())
            host.call(effSetProgram, 0, file.currentProgram);
        EXPECT_EQ(host.programValues(), toolValues) << name;
        host.effect->setParameter(host.effect, 0, 0.0f);
    }

    // And back: the plug-in's own chunk, as a host would save it.
    host.effect->setParameter(host.effect, 1, 0.25f);
    host.effect->setParameter(host.effect, 30, 1.0f);
    void* data = nullptr;
    const VstIntPtr size = host.call(effGetChunk, 1, 0, &data);
    ASSERT_GT(size, 0);
    FxFile saved;
    saved.kind = FxFile::Kind::ProgramChunk;
    saved.pluginId = host.effect->uniqueID;
    saved.pluginVersion = host.effect->version;
    saved.count = host.effect->numParams;
    saved.chunk.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    writeText(path("host.fxp"), writeFxFile(saved));
    Borvane loaded;
    int32_t current = 0;
    loadPresetFile(loaded, current, path("host.fxp"));
    Preset reloaded;
    loaded.getParameters().storeValues(reloaded);
    EXPECT_EQ(reloaded.values, host.programValues());
    EXPECT_NE(reloaded.values, toolValues);
}

TEST_F(HostExchangeTest, BuiltLibraryRendersBitForBitWhatTheToolRenders)
{
    // One setting, as a host hands it over (the program chunk) and as the
    // tool reads it (the same text as a preset file).
    Borvane setting;
    for (const char* s : {"masterGain=-4dB", "A:centerFreq=90", "A:peakingGain=+9", "B:type=Orfanidis",
                          "B:centerFreq=3k", "B:Q=4", "C:bypass=on", "D:useGainCompensation=off",
                          "D:peakingGain=-7", "E:type=Kestro A", "E:centerFreq=12k"})
        applySetting(setting.getParameters(), s);
    savePresetFile(setting, 0, path("setting.fxp"));
    const int rate = 48000;
    const std::size_t frames = 5000;
    const std::vector<float> input = noise(2 * frames, 0.7f, 3);
    writeSound(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, rate, input);
    const std::string command = "'" BORVANE5_EXECUTABLE "' render '" + path("in.wav").string() + "' '" +
                                path("tool.wav").string() + "' --preset '" + path("setting.fxp").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Sound tool = readSound(path("tool.wav"));

    LoadedPlugin host;
    ASSERT_NE(host.effect, nullptr);
    ASSERT_TRUE(host.effect->flags & effFlagsCanReplacing);
    // A glide ends short of its target by what its steps truncate, so where
    // the bands settle depends on the changes that led there: the host goes
    // the tool's way, the setting first, then the file's rate.
    const FxFile file = parseFxFile(readText(path("setting.fxp")));
    host.call(effSetChunk, 1, static_cast<VstIntPtr>(file.chunk.size()), const_cast<char*>(file.chunk.data()));
    host.effect->dispatcher(host.effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    host.call(effSetBlockSize, 0, 1024);
    host.call(effMainsChanged, 0, 1);

    // The tool's warm-up: a quarter of a second of silence in blocks of
    // 1024, then off and on again.
    std::vector<float> inLeft(1024), inRight(1024), outLeft(1024), outRight(1024);
    float* in[2] = {inLeft.data(), inRight.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    for (int left = rate / 4; left > 0; left -= 1024)
        host.effect->processReplacing(host.effect, in, out, std::min(left, 1024));
    host.call(effMainsChanged, 0, 0);
    host.call(effMainsChanged, 0, 1);

    std::vector<float> rendered;
    for (std::size_t start = 0; start < frames; start += 1024) {
        const std::size_t n = std::min<std::size_t>(1024, frames - start);
        for (std::size_t i = 0; i < n; ++i) {
            inLeft[i] = input[2 * (start + i)];
            inRight[i] = input[2 * (start + i) + 1];
        }
        host.effect->processReplacing(host.effect, in, out, static_cast<VstInt32>(n));
        for (std::size_t i = 0; i < n; ++i) {
            rendered.push_back(outLeft[i]);
            rendered.push_back(outRight[i]);
        }
    }
    ASSERT_EQ(tool.samples.size(), rendered.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < rendered.size(); ++i)
        differing += tool.samples[i] != rendered[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}
