// The record, the texts a host reads, programs and chunks: what a host asks
// of an instance's state, and what it must get back. Automation is a shared
// scenario (tests/scenarios).
#include "tests/reliability/ScenarioTools.h"

#include <clocale>
#include <climits>
#include <cstdio>
#include <locale>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Parameters agree to what six significant digits of preset text keep.
constexpr float chunkTolerance = 1e-5f;

bool sameValues(Context& context, const std::vector<float>& expected, const std::vector<float>& actual,
                float tolerance, const std::string& what)
{
    if (!context.expect(expected.size() == actual.size(), "%s: %zu parameters instead of %zu", what.c_str(),
                        actual.size(), expected.size()))
        return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (!context.expect(std::fabs(expected[i] - actual[i]) <= tolerance,
                            "%s: parameter %zu is %.9g, expected %.9g", what.c_str(), i, actual[i], expected[i]))
            return false;
    return true;
}

void recordAndTexts(Context& context)
{
    Instance instance(context.library);
    const AEffect* effect = instance.get();
    context.expect(effect->numParams == numEqualiserParams, "%d parameters, expected %d", effect->numParams,
                   numEqualiserParams);
    context.expect(effect->numPrograms >= 1, "%d programs", effect->numPrograms);
    context.expect(effect->numInputs == 2 && effect->numOutputs == 2, "%d inputs and %d outputs", effect->numInputs,
                   effect->numOutputs);
    const VstInt32 needed = effFlagsCanReplacing | effFlagsProgramChunks;
    context.expect((effect->flags & needed) == needed, "flags 0x%x lack replacing or chunks", effect->flags);
    context.expect(!(effect->flags & effFlagsIsSynth), "an effect flagged as a synth");
    context.expect(effect->process && effect->processReplacing && effect->setParameter && effect->getParameter,
                   "an audio or parameter entry is null");
    context.expect(effect->uniqueID == vstFourCharacters('V', 'k', '3', 'r'), "unique ID 0x%08x",
                   static_cast<unsigned>(effect->uniqueID));

    // Each text into a buffer of exactly the size the interface allows,
    // followed by guard bytes.
    struct TextRequest {
        const char* what;
        VstInt32 opcode;
        int index;
        size_t size;
    };
    std::vector<TextRequest> requests = {
        {"effect name", effGetEffectName, 0, 32},     {"vendor", effGetVendorString, 0, 64},
        {"product", effGetProductString, 0, 64},      {"program name", effGetProgramName, 0, 25},
        {"program name 0", effGetProgramNameIndexed, 0, 25},
    };
    for (int i = 0; i < effect->numParams; ++i) {
        requests.push_back({"parameter name", effGetParamName, i, 9});
        requests.push_back({"parameter label", effGetParamLabel, i, 9});
        requests.push_back({"parameter display", effGetParamDisplay, i, 9});
    }
    setBusyParameters(instance);
    for (const TextRequest& request : requests) {
        std::vector<char> buffer(request.size + 16, '\x55');
        instance.dispatch(request.opcode, request.index, 0, buffer.data());
        bool guarded = true;
        for (size_t i = request.size; i < buffer.size(); ++i)
            guarded = guarded && buffer[i] == '\x55';
        context.expect(guarded, "%s %d wrote past its %zu bytes", request.what, request.index, request.size);
        context.expect(std::memchr(buffer.data(), 0, request.size) != nullptr, "%s %d is not terminated",
                       request.what, request.index);
    }
    char name[32] = {};
    instance.dispatch(effGetEffectName, 0, 0, name);
    context.expect(std::strcmp(name, "Borvane5") == 0, "effect name \"%s\"", name);

    // A host too old to answer the version request gets no instance.
    const audioMasterCallback oldHost = [](AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) -> VstIntPtr {
        return 0;
    };
    context.expect(context.library.getEntry()(oldHost) == nullptr, "a host answering version 0 got an instance");
}

void requestsOutOfRange(Context& context)
{
    Instance instance(context.library);
    instance.setUp(44100, 512);
    setBusyParameters(instance);
    const std::vector<float> before = parameterValues(instance);
    const std::string bank = instance.getChunk(false);

    for (int index : {-1, numEqualiserParams, 1000, INT_MAX, INT_MIN}) {
        instance.setParameter(index, 0.5f);
        const float value = instance.getParameter(index);
        context.expect(std::isfinite(value), "getParameter(%d) gave %g", index, value);
        for (VstInt32 opcode : {effGetParamName, effGetParamLabel, effGetParamDisplay})
            context.expect(instance.parameterText(opcode, index).size() <= 8,
                           "text %d of parameter %d is too long", opcode, index);
        instance.dispatch(effCanBeAutomated, index);
    }
    for (VstIntPtr program : {VstIntPtr(1), VstIntPtr(-1), VstIntPtr(1000), VstIntPtr(INT_MIN)}) {
        instance.dispatch(effSetProgram, 0, program);
        char text[64] = {};
        instance.dispatch(effGetProgramNameIndexed, static_cast<VstInt32>(program), 0, text);
        instance.dispatch(effCopyProgram, static_cast<VstInt32>(program));
    }
    context.expect(instance.dispatch(effGetProgram) == 0, "program %d after numbers outside the bank",
                   static_cast<int>(instance.dispatch(effGetProgram)));
    // Opcodes this plug-in needs nothing from, and numbers no host sends.
    for (VstInt32 opcode : {9, 16, 17, 18, 20, 21, 28, 31, 32, 36, 37, 38, 39, 40, 41, 42, 46, 50, 53, 54, 55, 56,
                            57, 62, 63, 64, 65, 66, 67, 68, 69, 70, 73, 74, 75, 76, 77, 78, 79, 80, 100, 1000, -1})
        instance.dispatch(opcode);
    for (double rate : {0.0, -44100.0, 1e-3, 1e7, 1e30, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()})
        instance.setSampleRate(rate);
    for (int size : {0, -1, INT_MIN})
        instance.setBlockSize(size);

    sameValues(context, before, parameterValues(instance), 0, "after requests outside the ranges");
    context.expect(instance.getChunk(false) == bank, "the bank changed after requests outside the ranges");

    StereoBuffers buffers(512);
    Noise noise(1);
    for (bool replacing : {true, false}) {
        buffers.fillNoise(noise, 512, 0.5f);
        buffers.fillOutput(0);
        processChecked(context, instance, buffers, 512, replacing, busyBound, "after requests outside the ranges");
    }

    // Normalised values outside 0..1 may be clamped or ignored, never kept.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (float value : {-1.0f, 2.0f, nan, infinity, -infinity, 1e30f, -0.0f}) {
        for (int i = 0; i < numEqualiserParams; ++i) {
            instance.setParameter(i, value);
            const float now = instance.getParameter(i);
            context.expect(now >= 0 && now <= 1, "parameter %d set to %g reads %g", i, value, now);
        }
        buffers.fillNoise(noise, 512, 0.5f);
        processChecked(context, instance, buffers, 512, true, extremeBound, format("after setting %g", value));
    }
}

// Display texts fit the 8 characters VST 2 hosts allow at every value,
// not only at the few a host shows first.
void parameterTextsFit(Context& context)
{
    Instance instance(context.library);
    for (int index = 0; index < numEqualiserParams; ++index) {
        for (int step = 0; step <= 100; ++step) {
            instance.setParameter(index, static_cast<float>(step) / 100.0f);
            const std::string shown = instance.parameterText(effGetParamDisplay, index);
            if (!context.expect(!shown.empty() && shown.size() <= 8, "parameter %d at %g shows \"%s\"", index,
                                step / 100.0, shown.c_str()))
                break;
        }
    }
}

void programSwitchesMidStream(Context& context)
{
    Instance instance(context.library);
    instance.setUp(44100, 128);
    StereoBuffers buffers(128);
    Noise noise(31);
    Noise values(32);
    for (int n = 0; n < 200; ++n) {
        if (n % 4 == 0) {
            setRandomParameters(instance, values);
            const std::vector<float> edited = parameterValues(instance);
            // Reselecting the current program stores the edits and loads
            // them back; a host would not lose them.
            instance.dispatch(effSetProgram, 0, 0);
            if (!sameValues(context, edited, parameterValues(instance), chunkTolerance,
                            format("after reselecting the program at block %d", n)))
                return;
        }
        buffers.fillNoise(noise, 128, 0.5f);
        if (!processChecked(context, instance, buffers, 128, true, extremeBound, format("block %d", n)))
            return;
    }
}

void chunkRestoresMidStream(Context& context)
{
    Instance instance(context.library);
    instance.setUp(48000, 256);
    struct State {
        std::string program;
        std::string bank;
        std::vector<float> values;
    };
    std::vector<State> states;
    Noise values(41);
    for (int s = 0; s < 3; ++s) {
        if (s == 0)
            setBusyParameters(instance);
        else
            setRandomParameters(instance, values);
        states.push_back({instance.getChunk(true), instance.getChunk(false), parameterValues(instance)});
    }
    StereoBuffers buffers(256);
    Noise noise(42);
    for (int n = 0; n < 240; ++n) {
        if (n % 3 == 0) {
            const State& state = states[static_cast<size_t>(n / 3) % states.size()];
            const bool preset = n % 2 == 0;
            instance.setChunk(preset ? state.program : state.bank, preset);
            if (!sameValues(context, state.values, parameterValues(instance), chunkTolerance,
                            format("after restoring a %s chunk at block %d", preset ? "program" : "bank", n)))
                return;
        }
        buffers.fillNoise(noise, 256, 0.5f);
        if (!processChecked(context, instance, buffers, 256, n % 5 != 0, extremeBound, format("block %d", n)))
            return;
    }
}

void chunkRoundTrips(Context& context)
{
    const float points[] = {0.0f, 0.03125f, 0.3333333f, 0.5f, 0.7777777f, 1.0f};
    for (int index = 0; index < numEqualiserParams; ++index) {
        for (float point : points) {
            Instance source(context.library);
            source.setParameter(index, point);
            const float value = source.getParameter(index);
            const std::string display = source.parameterText(effGetParamDisplay, index);
            for (bool preset : {true, false}) {
                const std::string chunk = source.getChunk(preset);
                Instance target(context.library);
                target.setChunk(chunk, preset);
                const float restored = target.getParameter(index);
                const std::string where = format("parameter %d at %g through a %s chunk", index, point,
                                                 preset ? "program" : "bank");
                context.expect(std::fabs(restored - value) <= chunkTolerance, "%s: %.9g instead of %.9g",
                               where.c_str(), restored, value);
                context.expect(target.parameterText(effGetParamDisplay, index) == display,
                               "%s: shows \"%s\" instead of \"%s\"", where.c_str(),
                               target.parameterText(effGetParamDisplay, index).c_str(), display.c_str());
                context.expect(target.getChunk(preset) == chunk, "%s: the chunk written back differs",
                               where.c_str());
            }
        }
    }

    // A host may write the chunk to its project only after other requests
    // and audio: the bytes stay as they were until the next getChunk.
    for (bool preset : {true, false}) {
        Instance source(context.library);
        source.setUp(44100, 256);
        setBusyParameters(source);
        void* data = nullptr;
        const VstIntPtr size = source.dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
        if (!context.expect(data && size > 0, "getChunk gave no data"))
            continue;
        const std::string copy(static_cast<const char*>(data), static_cast<size_t>(size));
        source.setParameter(0, 0.7f);
        source.getParameter(0);
        source.parameterText(effGetParamDisplay, 0);
        char name[64] = {};
        source.dispatch(effGetProgramName, 0, 0, name);
        source.dispatch(effSetProgram, 0, 0);
        StereoBuffers buffers(256);
        Noise noise(3);
        buffers.fillNoise(noise, 256, 0.5f);
        processChecked(context, source, buffers, 256, true, busyBound, "between getChunk and its use");
        context.expect(std::memcmp(data, copy.data(), copy.size()) == 0,
                       "the %s chunk's bytes changed before the next getChunk", preset ? "program" : "bank");
    }

    // A bank of more programs than the host was told of: the host cannot
    // select them, but they are kept and written back unchanged.
    {
        Instance source(context.library);
        setBusyParameters(source);
        std::string program = source.getChunk(true);
        std::string nested = "\t\t" + program;
        for (size_t at = nested.find('\n'); at != std::string::npos; at = nested.find('\n', at + 3))
            nested.replace(at, 1, "\n\t\t");
        const std::string bank = "presetList\n\tPreset\n" + nested + "\n\tPreset\n" + nested + "\n\tPreset\n" + nested;
        Instance target(context.library);
        target.setChunk(bank, false);
        const std::string written = target.getChunk(false);
        context.expect(written == bank, "a bank of three programs came back as:\n%s", written.c_str());
        target.dispatch(effSetProgram, 0, 2);
        context.expect(target.dispatch(effGetProgram) < target.get()->numPrograms,
                       "the host could select a program it was not told of");
        target.setChunk(written, false);
        context.expect(target.getChunk(false) == written, "the bank of three changed when read back");
    }

    // Program names travel in the text unescaped; they come back whole.
    for (const char* name : {"", "Tab\tinside", "Line\nbreak", "\tLeading tab", "Ends with newline\n",
                             "A name much longer than the twenty-four characters hosts show"}) {
        Instance source(context.library);
        setBusyParameters(source);
        std::string text = name;
        source.dispatch(effSetProgramName, 0, 0, &text[0]);
        for (bool preset : {true, false}) {
            const std::string chunk = source.getChunk(preset);
            Instance target(context.library);
            target.setChunk(chunk, preset);
            char shown[25 + 16] = {};
            target.dispatch(effGetProgramName, 0, 0, shown);
            context.expect(std::string(shown) == text.substr(0, 24), "program name \"%s\" came back as \"%s\"", name,
                           shown);
            context.expect(target.getChunk(preset) == chunk, "a %s chunk with the program name \"%s\" changed",
                           preset ? "program" : "bank", name);
        }
    }
}

void rejectedChunksChangeNothing(Context& context)
{
    Instance instance(context.library);
    instance.setUp(44100, 512);
    setBusyParameters(instance);
    const std::string program = instance.getChunk(true);
    const std::vector<float> values = parameterValues(instance);
    const std::string bank = instance.getChunk(false);
    std::string crlfBank = bank;
    for (size_t at = crlfBank.find('\n'); at != std::string::npos; at = crlfBank.find('\n', at + 2))
        crlfBank.replace(at, 1, "\r\n");

    const std::vector<std::pair<const char*, std::string>> rejected = {
        {"a program text", program},
        {"an empty text", ""},
        {"the key in other case", "PresetList\n\tPreset\n\t\tName\n\t\t\tX"},
        {"the key indented", "\tpresetList\n\t\tPreset"},
        {"lines ending in CR LF", crlfBank},
        {"binary bytes", std::string("\x01\xff\t\n\x80presetLis", 14)},
    };
    for (const auto& text : rejected) {
        instance.setChunk(text.second, false);
        context.expect(instance.getChunk(false) == bank, "the bank changed after reading %s as a bank", text.first);
        sameValues(context, values, parameterValues(instance), 0, format("after reading %s as a bank", text.first));
    }
    for (bool preset : {true, false}) {
        for (VstIntPtr size : {VstIntPtr(0), VstIntPtr(100)})
            instance.dispatch(effSetChunk, preset ? 1 : 0, size, nullptr);
        context.expect(instance.getChunk(false) == bank, "a null %s chunk changed the bank",
                       preset ? "program" : "bank");
    }
}

void chunkReadNoFurtherThanItsSize(Context& context)
{
    Instance source(context.library);
    setBusyParameters(source);
    const std::string program = source.getChunk(true);
    const std::vector<float> values = parameterValues(source);

    // The program without its zero byte, followed by bytes that would set
    // the master gain to 0 if the reader went on past the size it was given.
    Instance target(context.library);
    const std::string beyond = "\nParameterList\n\tmasterGain\n\t\t0";
    std::vector<char> bytes(program.begin(), program.end());
    bytes.insert(bytes.end(), beyond.begin(), beyond.end());
    bytes.push_back(0);
    target.dispatch(effSetChunk, 1, static_cast<VstIntPtr>(program.size()), bytes.data());
    sameValues(context, values, parameterValues(target), chunkTolerance, "a chunk read past its size");

    // And exactly sized, with nothing after it: a reader that looks for the
    // zero byte reads outside the host's memory (AddressSanitizer shows it).
    std::vector<char> exact(program.begin(), program.end());
    Instance other(context.library);
    other.dispatch(effSetChunk, 1, static_cast<VstIntPtr>(exact.size()), exact.data());
    sameValues(context, values, parameterValues(other), chunkTolerance, "a chunk without its zero byte");
}

// Hosts often switch the process to the user's locale; where that writes a
// decimal comma, chunks and texts must not change.
void textsUnderADecimalCommaLocale(Context& context)
{
    Instance instance(context.library);
    setBusyParameters(instance);
    instance.setParameter(0, 0.123f);
    const std::string program = instance.getChunk(true);
    const std::string bank = instance.getChunk(false);
    const std::vector<float> values = parameterValues(instance);
    std::vector<std::string> display;
    for (int i = 0; i < numEqualiserParams; ++i)
        display.push_back(instance.parameterText(effGetParamDisplay, i));

    const char* found = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            found = name;
            break;
        }
    }
    if (!found) {
        std::setlocale(LC_ALL, "C");
        std::printf("    no locale with a decimal comma here: nothing checked\n");
        return;
    }
    std::locale previous;
    try {
        previous = std::locale::global(std::locale(found));
    } catch (const std::exception&) {
        // The C++ library knows only the classic locale here.
    }

    context.expect(instance.getChunk(true) == program, "under %s the program chunk reads:\n%s", found,
                   instance.getChunk(true).c_str());
    context.expect(instance.getChunk(false) == bank, "under %s the bank chunk changed", found);
    for (int i = 0; i < numEqualiserParams; ++i)
        context.expect(instance.parameterText(effGetParamDisplay, i) == display[static_cast<size_t>(i)],
                       "under %s parameter %d shows \"%s\" instead of \"%s\"", found, i,
                       instance.parameterText(effGetParamDisplay, i).c_str(), display[static_cast<size_t>(i)].c_str());
    Instance restored(context.library);
    restored.setChunk(program, true);
    sameValues(context, values, parameterValues(restored), chunkTolerance,
               format("a program chunk restored under %s", found));

    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
}

} // namespace

void addStateScenarios(std::vector<Scenario>& list)
{
    list.push_back({"record-and-texts",
                    "the record's counts, flags and entries; every text fits the buffer the interface gives", 0,
                    recordAndTexts});
    list.push_back({"requests-out-of-range",
                    "parameter and program numbers, values, rates, block sizes and opcodes outside their ranges "
                    "lose nothing and keep audio sound",
                    0, requestsOutOfRange});
    list.push_back({"parameter-texts-fit", "every parameter at 101 points shows 1 to 8 characters", 0,
                    parameterTextsFit});
    list.push_back({"program-switches-mid-stream",
                    "reselecting the program between blocks keeps every edit to six digits", 0,
                    programSwitchesMidStream});
    list.push_back({"chunk-restores-mid-stream",
                    "program and bank chunks restored between blocks bring back their parameters", 0,
                    chunkRestoresMidStream});
    list.push_back({"chunk-round-trips",
                    "each parameter and odd program names through program and bank chunks into a new instance; "
                    "the chunk written back is the same bytes",
                    0, chunkRoundTrips});
    list.push_back({"texts-under-a-decimal-comma-locale",
                    "with the process in a locale that writes a decimal comma, chunks, display texts and restores "
                    "stay as in the C locale",
                    0, textsUnderADecimalCommaLocale});
    list.push_back({"rejected-chunks-change-nothing",
                    "bank texts without a presetList line, and null chunks, leave bank and parameters as they were",
                    0, rejectedChunksChangeNothing});
    list.push_back({"chunk-read-within-its-size", "a chunk is not read past the size the host gives", 0,
                    chunkReadNoFurtherThanItsSize});
}
