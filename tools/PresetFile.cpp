/*
 * Turns preset bytes into plug-in state and back. loadPresetData tells the kind from the content
 * and passes it to loadFx, loadBankText or loadProgramText, which fill the presets and the live
 * parameters; a std::runtime_error from these helpers becomes a ToolError naming the file. Saving
 * goes the other way: presetFileBytes first stores the live parameters in the current preset, then
 * produces text or an fx file. Callers must pass currentProgram as a valid index into the
 * plug-in's presets.
 */
#include "tools/PresetFile.h"

#include "framework/MusicPlugin.h"
#include "framework/NumberText.h"
#include "framework/PresetText.h"
#include "tools/AtomicFile.h"
#include "tools/FxFile.h"
#include "tools/OutputTarget.h"
#include "tools/SoundFile.h"
#include "tools/ToolError.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace {

std::string upToZero(const std::string& bytes)
{
    // Without a zero byte find gives npos, and substr then returns the whole string.
    return bytes.substr(0, bytes.find('\0'));
}

bool hasTopLevelField(const std::string& text, const std::string& key)
{
    std::istringstream stream(text);
    std::string value;
    return findField(stream, key, value);
}

void checkFloats(const std::vector<float>& values, int32_t numParams, const std::string& where)
{
    if (static_cast<int32_t>(values.size()) != numParams)
        throw std::runtime_error(where + " has " + std::to_string(values.size()) + " parameters, expected " +
                                 std::to_string(numParams));
    // The comparison is negated so that NaN, which fails both tests, is refused along with values
    // such as 1.5.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!(values[i] >= 0.0f && values[i] <= 1.0f))
            throw std::runtime_error("corrupt: " + where + " gives parameter " + std::to_string(i) + " the value " +
                                     formatGeneral(values[i], 9) + ", outside 0 to 1");
}

// Values are matched to parameters by position alone; checkFloats must have passed them first,
// which keeps every index and value in range.
void applyFloats(MusicPlugin& plugin, const std::vector<float>& values)
{
    ParameterList& parameters = plugin.getParameters();
    for (std::size_t i = 0; i < values.size(); ++i)
        parameters.setNormalized(static_cast<int32_t>(i), values[i]);
}

// A program chunk as the plug-in reads one: into the current program, then
// applied to the parameters.
void loadProgramText(MusicPlugin& plugin, int32_t currentProgram, const std::string& text,
                     TextDiagnostics* diagnostics)
{
    // Checked before readPreset, so text without the field leaves the current preset as it was.
    if (!hasTopLevelField(text, "ParameterList"))
        throw std::runtime_error("corrupt: the program text has no ParameterList field");
    Preset& preset = plugin.getPresets()[static_cast<std::size_t>(currentProgram)];
    readPreset(preset, text, diagnostics);
    plugin.getParameters().loadValues(preset, diagnostics);
}

void loadBankText(MusicPlugin& plugin, int32_t& currentProgram, const std::string& text, int32_t wanted,
                  TextDiagnostics* diagnostics)
{
    try {
        readBank(plugin.getPresets(), text, diagnostics);
    } catch (const std::invalid_argument&) {
        // std::invalid_argument is a logic_error, which the handler in loadPresetData would not
        // catch; as a runtime_error it gets the file's name added like the others.
        throw std::runtime_error("corrupt: the bank text has no presetList field");
    }
    const int32_t size = static_cast<int32_t>(plugin.getPresets().size());
    // The index is checked against the bank as read: with 16 presets, 3 stays 3, while 16 or -1
    // becomes 0.
    currentProgram = wanted >= 0 && wanted < size ? wanted : 0;
    plugin.getParameters().loadValues(plugin.getPresets()[static_cast<std::size_t>(currentProgram)], diagnostics);
}

void loadFx(MusicPlugin& plugin, int32_t& currentProgram, const FxFile& file, TextDiagnostics* diagnostics)
{
    // The ID is compared first, so another plug-in's data never reaches the presets or parameters.
    if (file.pluginId != plugin.getUniqueId())
        throw std::runtime_error("it belongs to another plug-in (ID " + quote(fourCharText(file.pluginId)) + ", not " +
                                 quote(fourCharText(plugin.getUniqueId())) + ")");
    const int32_t numParams = plugin.getParameters().size();
    switch (file.kind) {
    case FxFile::Kind::ProgramChunk:
        loadProgramText(plugin, currentProgram, upToZero(file.chunk), diagnostics);
        break;
    case FxFile::Kind::BankChunk:
        loadBankText(plugin, currentProgram, upToZero(file.chunk), file.currentProgram, diagnostics);
        break;
    case FxFile::Kind::ProgramFloats: {
        checkFloats(file.values, numParams, "the program");
        applyFloats(plugin, file.values);
        Preset& preset = plugin.getPresets()[static_cast<std::size_t>(currentProgram)];
        preset.name = file.programName;
        // Takes the values back from the parameters, so the preset holds them in the same stored
        // form as one saved by presetFileBytes.
        plugin.getParameters().storeValues(preset);
        break;
    }
    case FxFile::Kind::BankFloats: {
        // All programs are checked before the first is applied, so one bad value in the last
        // leaves the plug-in unchanged.
        for (std::size_t i = 0; i < file.programs.size(); ++i)
            checkFloats(file.programs[i].values, numParams, "program " + std::to_string(i + 1) + " of the bank");
        std::vector<Preset> bank;
        for (const FxProgram& program : file.programs) {
            // The live parameters serve as a converter here: each program's floats go in and
            // storeValues reads them out into a preset. They end up holding the last program, so
            // loadValues below must set them again.
            applyFloats(plugin, program.values);
            Preset preset;
            preset.name = program.name;
            plugin.getParameters().storeValues(preset);
            bank.push_back(std::move(preset));
        }
        // Like a bank chunk, a bank never gets shorter.
        while (bank.size() < plugin.getPresets().size())
            bank.push_back(Preset{"Default", {}});
        // The bank can be empty here only when the plug-in has no presets either, as the padding
        // above would have filled it.
        if (bank.empty())
            throw std::runtime_error("corrupt: the bank holds no programs");
        plugin.getPresets() = std::move(bank);
        const int32_t size = static_cast<int32_t>(plugin.getPresets().size());
        currentProgram = file.currentProgram >= 0 && file.currentProgram < size ? file.currentProgram : 0;
        plugin.getParameters().loadValues(plugin.getPresets()[static_cast<std::size_t>(currentProgram)]);
        break;
    }
    }
}

// Text edited on another system may end its lines in CR LF, which the chunk
// reader would take as part of the keys.
std::string withLineFeeds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Only the CR of a CR LF pair is dropped: "a\r\nb" becomes "a\nb", and a lone CR stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out.push_back(text[i]);
    return out;
}

} // namespace

void loadPresetFile(MusicPlugin& plugin, int32_t& currentProgram, const std::filesystem::path& path,
                    TextDiagnostics* diagnostics)
{
    // The file is read outside loadPresetData's handler, so a read error keeps the message
    // readWholeFile gives it.
    loadPresetData(plugin, currentProgram, readWholeFile(path), path.string(), diagnostics);
}

void loadPresetData(MusicPlugin& plugin, int32_t& currentProgram, const std::string& data, const std::string& name,
                    TextDiagnostics* diagnostics)
{
    try {
        if (data.empty())
            throw std::runtime_error("the file is empty");
        if (looksLikeFxFile(data)) {
            loadFx(plugin, currentProgram, parseFxFile(data), diagnostics);
            return;
        }
        const std::string text = withLineFeeds(upToZero(data));
        // presetList is looked for first, so text with both fields at the top level loads as a
        // bank.
        if (hasTopLevelField(text, "presetList"))
            loadBankText(plugin, currentProgram, text, 0, diagnostics);
        else if (hasTopLevelField(text, "ParameterList"))
            loadProgramText(plugin, currentProgram, text, diagnostics);
        else
            throw std::runtime_error("not a preset: neither an .fxp/.fxb file nor chunk text "
                                     "(no presetList or ParameterList field)");
    } catch (const std::runtime_error& e) {
        throw ToolError("cannot load preset " + quote(name) + ": " + e.what());
    }
}

std::string presetFileBytes(MusicPlugin& plugin, int32_t currentProgram, const std::filesystem::path& path)
{
    Preset& preset = plugin.getPresets()[static_cast<std::size_t>(currentProgram)];
    // For .fxb this puts the live values into the bank before it is turned into text.
    plugin.getParameters().storeValues(preset);
    const std::string ext = lowerExtension(path);
    if (ext != "fxp" && ext != "fxb")
        return presetToText(preset);

    FxFile file;
    file.pluginId = plugin.getUniqueId();
    file.pluginVersion = 1;
    if (ext == "fxp") {
        file.kind = FxFile::Kind::ProgramChunk;
        file.version = 1;
        file.count = plugin.getParameters().size();
        file.programName = preset.name;
        // As a host stores effGetChunk's answer: the text and its zero byte.
        file.chunk = presetToText(preset) + '\0';
    } else {
        file.kind = FxFile::Kind::BankChunk;
        file.version = 2;
        file.count = static_cast<int32_t>(plugin.getPresets().size());
        file.currentProgram = currentProgram;
        file.chunk = bankToText(plugin.getPresets()) + '\0';
    }
    return writeFxFile(file);
}

void savePresetFile(MusicPlugin& plugin, int32_t currentProgram, const std::filesystem::path& path)
{
    const std::string ext = lowerExtension(path);
    const bool binary = ext == "fxp" || ext == "fxb";
    writeOutput(path, presetFileBytes(plugin, currentProgram, path), binary ? "a preset file" : nullptr);
}
