// VST 2's own side of an instance's state: the record, the texts a host
// reads into its buffers, programs and program chunks. Automation and what
// every format shares are shared scenarios (tests/scenarios/).
#include "tests/reliability/ScenarioTools.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Parameters agree to what six significant digits of preset text keep.
constexpr float chunkTolerance = 1e-5f;

// Goes through both sets in order and stops at the first difference, so a failure gives one
// message and a false return with which a scenario can end. A tolerance of 0 demands equal values;
// chunkTolerance is for values that went through text.
bool sameValues(Context& context, const std::vector<float>& expected, const std::vector<float>& actual,
                float tolerance, const std::string& what)
{
    // The loop below indexes both vectors up to the first one's size, so unequal sizes have to end
    // the comparison here.
    if (!context.expect(expected.size() == actual.size(), "%s: %zu parameters instead of %zu", what.c_str(),
                        actual.size(), expected.size()))
        return false;
    // A NaN on either side makes the difference NaN, and NaN <= tolerance is false, so it counts
    // as a difference.
    for (size_t i = 0; i < expected.size(); ++i)
        if (!context.expect(std::fabs(expected[i] - actual[i]) <= tolerance,
                            "%s: parameter %zu is %.9g, expected %.9g", what.c_str(), i, actual[i], expected[i]))
            return false;
    return true;
}

// Works from the record's fields to the text opcodes and then to the entry point itself. A failed
// check is reported and the ones after it still run.
void recordAndTexts(Context& context)
{
    Instance instance(context.library);
    const AEffect* effect = instance.get();
    context.expect(effect->numParams == numEqualiserParams, "%d parameters, expected %d", effect->numParams,
                   numEqualiserParams);
    context.expect(effect->numPrograms >= 1, "%d programs", effect->numPrograms);
    context.expect(effect->numInputs == 2 && effect->numOutputs == 2, "%d inputs and %d outputs", effect->numInputs,
                   effect->numOutputs);
    // Both bits are required, so the masked flags are compared with the whole mask; a test for
    // non-zero would pass with just one of them set.
    const VstInt32 needed = effFlagsCanReplacing | effFlagsProgramChunks;
    context.expect((effect->flags & needed) == needed, "flags 0x%x lack replacing or chunks", effect->flags);
    context.expect(!(effect->flags & effFlagsIsSynth), "an effect flagged as a synth");
    context.expect(effect->process && effect->processReplacing && effect->setParameter && effect->getParameter,
                   "an audio or parameter entry is null");
    // Hosts keep this number in projects to find the plug-in again, so a changed ID would leave
    // existing projects without it.
    context.expect(effect->uniqueID == vstFourCharacters('V', 'k', '3', 'r'), "unique ID 0x%08x",
                   static_cast<unsigned>(effect->uniqueID));

    // Each text into a buffer of exactly the size the interface allows,
    // followed by guard bytes.
    struct TextRequest {
        const char* what;
        VstInt32 opcode;
        int index;
        // Bytes including the terminating zero: 25 leaves 24 characters for a program name, 9
        // leaves 8 for a parameter text.
        size_t size;
    };
    std::vector<TextRequest> requests = {
        {"effect name", effGetEffectName, 0, 32},     {"vendor", effGetVendorString, 0, 64},
        {"product", effGetProductString, 0, 64},      {"program name", effGetProgramName, 0, 25},
        {"program name 0", effGetProgramNameIndexed, 0, 25},
    };
    // Goes by the count the record claims, as a host would.
    for (int i = 0; i < effect->numParams; ++i) {
        requests.push_back({"parameter name", effGetParamName, i, 9});
        requests.push_back({"parameter label", effGetParamLabel, i, 9});
        requests.push_back({"parameter display", effGetParamDisplay, i, 9});
    }
    setBusyParameters(instance);
    for (const TextRequest& request : requests) {
        // For a size of 9 the buffer holds 25 bytes, and bytes 9 to 24 are the guards. The fill is
        // not zero, so a terminator found below must have been written by the plug-in.
        std::vector<char> buffer(request.size + 16, '\x55');
        instance.dispatch(request.opcode, request.index, 0, buffer.data());
        bool guarded = true;
        for (size_t i = request.size; i < buffer.size(); ++i)
            guarded = guarded && buffer[i] == '\x55';
        context.expect(guarded, "%s %d wrote past its %zu bytes", request.what, request.index, request.size);
        // The search ends at the allowed size: a zero written into the guard bytes does not count
        // as a terminator.
        context.expect(std::memchr(buffer.data(), 0, request.size) != nullptr, "%s %d is not terminated",
                       request.what, request.index);
    }
    char name[32] = {};
    instance.dispatch(effGetEffectName, 0, 0, name);
    context.expect(std::strcmp(name, "Borvane5") == 0, "effect name \"%s\"", name);

    // A host too old to answer the version request gets no instance.
    const audioMasterCallback oldHost = [](AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) -> VstIntPtr {
        // Zero answers whatever the plug-in asks, the version included. The lambda captures
        // nothing, which lets it convert to the plain function pointer the interface takes.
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
    std::string program;
    std::vector<float> programValues;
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
            program = instance.getChunk(true);
            programValues = parameterValues(instance);
        } else if (n % 4 == 2) {
            // Other edits, then the program chunk taken two blocks ago.
            setRandomParameters(instance, values);
            instance.setChunk(program, true);
            if (!sameValues(context, programValues, parameterValues(instance), chunkTolerance,
                            format("after restoring a program chunk at block %d", n)))
                return;
        }
        buffers.fillNoise(noise, 128, 0.5f);
        if (!processChecked(context, instance, buffers, 128, true, extremeBound, format("block %d", n)))
            return;
    }
}

// The default bank as it travels to the host, written out here by hand.
std::string defaultBankText()
{
    std::string text = "presetList\n\tPreset\n\t\tName\n\t\t\tDefault\n\t\tParameterList";
    for (char band = 'A'; band <= 'E'; ++band) {
        const std::string p(1, band);
        text += "\n\t\t\t" + p + ":Q\n\t\t\t\t1";
        text += "\n\t\t\t" + p + ":bypass\n\t\t\t\tfalse";
        text += "\n\t\t\t" + p + ":centerFreq\n\t\t\t\t750";
        text += "\n\t\t\t" + p + ":peakingGain\n\t\t\t\t1";
        text += "\n\t\t\t" + p + ":type\n\t\t\t\tKestro B";
        text += "\n\t\t\t" + p + ":useGainCompensation\n\t\t\t\ttrue";
    }
    text += "\n\t\t\tmasterGain\n\t\t\t\t1";
    return text;
}

// Lines of a bank text one nesting level (tab) up: the program text.
std::string programOf(const std::string& bank)
{
    std::string program;
    size_t start = 0;
    while (start <= bank.size()) {
        size_t end = bank.find('\n', start);
        if (end == std::string::npos)
            end = bank.size();
        if (bank.compare(start, 2, "\t\t") == 0)
            program += (program.empty() ? "" : "\n") + bank.substr(start + 2, end - start - 2);
        start = end + 1;
    }
    return program;
}

// VST 2's own forms of the state: the bank chunk, and the program chunk
// that is the current program's lines of it, each counting the zero byte
// that ends it in its size; a program chunk brings every value back in a
// new instance.
void programAndBankChunks(Context& context)
{
    Instance instance(context.library);
    const std::string bank = defaultBankText();
    VstIntPtr size = 0;
    context.expect(instance.getChunk(false, &size) == bank, "the default bank chunk reads:\n%s",
                   instance.getChunk(false).c_str());
    context.expect(static_cast<size_t>(size) == bank.size() + 1, "the bank chunk of %zu bytes announces %ld",
                   bank.size() + 1, static_cast<long>(size));
    const std::string program = programOf(bank);
    context.expect(instance.getChunk(true, &size) == program, "the default program chunk reads:\n%s",
                   instance.getChunk(true).c_str());
    context.expect(static_cast<size_t>(size) == program.size() + 1, "the program chunk of %zu bytes announces %ld",
                   program.size() + 1, static_cast<long>(size));

    setBusyParameters(instance);
    const std::string busy = instance.getChunk(true);
    Instance target(context.library);
    target.setChunk(busy, true);
    sameValues(context, parameterValues(instance), parameterValues(target), chunkTolerance,
               "a program chunk restored in a new instance");
    context.expect(target.getChunk(true) == busy, "the program chunk written back differs");
}

} // namespace

void addStateScenarios(std::vector<Scenario>& list)
{
    list.push_back({"record-and-texts",
                    "the record's counts, flags and entries; every text fits the buffer the interface gives", 0,
                    recordAndTexts});
    list.push_back({"requests-out-of-range",
                    "parameter and program numbers, rates, block sizes and opcodes outside their ranges lose "
                    "nothing and keep audio sound",
                    0, requestsOutOfRange});
    list.push_back({"parameter-texts-fit", "every parameter at 101 points shows 1 to 8 characters", 0,
                    parameterTextsFit});
    list.push_back({"program-switches-mid-stream",
                    "reselecting the program between blocks keeps every edit to six digits; a program chunk "
                    "restored between blocks brings its values back",
                    0, programSwitchesMidStream});
    list.push_back({"program-and-bank-chunks",
                    "the default bank and program chunks to the byte, zero byte counted; a program chunk restores "
                    "every value in a new instance",
                    0, programAndBankChunks});
}
