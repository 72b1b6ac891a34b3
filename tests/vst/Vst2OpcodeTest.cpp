// What only VST 2 has, through the built library as hosts load it: the
// entry points, the record, the opcodes and their answers, the parameters'
// texts and programs; and a fixed scenario whose output every build must
// reproduce. What every format shares is in the host scenarios
// (tests/scenarios), the validator has VST 2's robustness (tests/reliability)
// and the adaptor's unit tests its MIDI slicing. Plain C++ so that it also
// cross-compiles and runs the Windows DLLs under Wine.
//
//   vst2_opcode_test LIBRARY [DUMP]      run every scenario; write the fixed
//                                        scenario's output samples to DUMP
//   vst2_opcode_test --compare DUMP...   compare dumps sample by sample
#include "tests/reliability/HostChecks.h"
#include "tests/reliability/PluginLibrary.h"
#include "vst/VstAbi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---- the host side -------------------------------------------------------

struct HostState {
    // Every scenario shares this one record through hostCallback. A scenario that changes version
    // or giveTime puts it back before it ends, because the next one relies on 2300 and on being
    // given a time record.
    VstIntPtr version = 2300;
    bool giveTime = true;
    VstTimeInfo time{};
    int timeRequests = 0;
    VstIntPtr lastTimeFilter = 0;
    std::vector<VstInt32> otherOpcodes;
} host;

// Takes no account of which effect is calling, so several live instances get the same answers and
// add to the same counters.
VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr value, void*, float)
{
    switch (opcode) {
    case audioMasterVersion:
        // The entry points read this answer to decide whether to build a plug-in at all: with 0
        // they return null, which entryPoints checks.
        return host.version;
    case audioMasterGetTime:
        ++host.timeRequests;
        host.lastTimeFilter = value;
        // Hands out the address of the global record, not a copy. It stays valid for the whole
        // run, and a tempo written to host.time before a block is what the plug-in reads during
        // that block.
        return host.giveTime ? reinterpret_cast<VstIntPtr>(&host.time) : 0;
    default:
        host.otherOpcodes.push_back(opcode);
        return 0;
    }
}

using EntryPoint = PluginLibrary::Entry;

// Borrowed from the unique_ptr in main, which sets it before the first scenario runs and outlives
// them all.
const PluginLibrary* library = nullptr;

// One plug-in instance, closed on destruction.
class Instance {
public:
    // Rate and block size are given before effMainsChanged switches the effect on, the order in
    // which VST 2 hosts prepare a plug-in. Scenarios therefore start from a running instance at
    // 44100 Hz. A null result from the entry point skips all of this, and the other members then
    // must not be used, since they dereference effect unchecked.
    Instance() : effect(library->getEntry()(hostCallback))
    {
        if (effect) {
            dispatch(effOpen);
            setSampleRate(44100);
            setBlockSize(512);
            dispatch(effMainsChanged, 0, 1);
        }
    }
    ~Instance()
    {
        // Mirrors the constructor: switched off first, then closed. After effClose the effect
        // pointer is dead, so this has to be the last call.
        if (effect) {
            dispatch(effMainsChanged, 0, 0);
            dispatch(effClose);
        }
    }
    // A copy would hold the same effect and close it a second time.
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // Fetches an answer that the plug-in writes into a caller's buffer.
    std::string text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0)
    {
        char buffer[128];
        // The filler is non-zero so that a plug-in that writes nothing is noticed: the result
        // would then be 127 letters U, not the empty string that some checks expect.
        std::memset(buffer, 0x55, sizeof buffer);
        dispatch(opcode, index, value, buffer);
        // Bounds the string even when the plug-in wrote no terminator.
        buffer[sizeof buffer - 1] = 0;
        return buffer;
    }
    // The rate travels in the float argument, while the block size below travels in the value
    // argument.
    void setSampleRate(float rate) { dispatch(effSetSampleRate, 0, 0, nullptr, rate); }
    void setBlockSize(VstIntPtr size) { dispatch(effSetBlockSize, 0, size); }
    void set(VstInt32 index, float value) { effect->setParameter(effect, index, value); }
    float get(VstInt32 index) { return effect->getParameter(effect, index); }
    // For effGetChunk the plug-in stores the address of its own data in the pointer passed and
    // returns the byte count. The index selects the preset (1) or the whole bank (0).
    std::string getChunk(bool isPreset, VstIntPtr* size = nullptr)
    {
        void* data = nullptr;
        const VstIntPtr n = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
        if (size)
            *size = n;
        if (!data || n <= 0)
            return "";
        // Built from pointer and length, so zero bytes inside the chunk are kept, and copied so
        // that later calls to the plug-in can't alter the result.
        return std::string(static_cast<const char*>(data), static_cast<size_t>(n));
    }
    VstIntPtr setChunk(const std::string& bytes, bool isPreset)
    {
        // The dispatcher takes a non-const pointer, hence a private copy. It is freed on return,
        // so the plug-in has to be done with the bytes by then.
        std::vector<char> copy(bytes.begin(), bytes.end());
        return dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr>(copy.size()), copy.data());
    }
    // A snapshot for exact comparison before and after calls that must change nothing. A NaN that
    // slipped into a parameter would also fail such a comparison, since NaN is not equal to
    // itself.
    std::vector<float> normalizedValues()
    {
        std::vector<float> values;
        for (VstInt32 i = 0; i < effect->numParams; ++i)
            values.push_back(get(i));
        return values;
    }

    AEffect* const effect;
};

// A stereo test signal: a sweep on the left, noise-like values on the right.
struct Signal {
    // With start the signal can be cut into blocks without a seam: Signal(256, 256) continues
    // exactly where Signal(256, 0) ended. The output vectors start at zero.
    explicit Signal(int frames, int start = 0) : left(frames), right(frames), outLeft(frames), outRight(frames)
    {
        for (int i = 0; i < frames; ++i) {
            const int n = start + i;
            // The leading 0.001 makes the whole product a double, so n * n is not formed as an
            // int. The values stay within -0.5..0.5.
            left[i] = static_cast<float>(0.5 * std::sin(0.001 * n * n * 0.01 + 0.05 * n));
            // The remainder runs from 0 to 2000 for n >= 0, which gives -0.5..0.5. For n = 1, 7919
            // % 2001 = 1916, less 1000 is 916, and over 2000 that is 0.458.
            right[i] = static_cast<float>(((n * 7919) % 2001) - 1000) / 2000.0f;
        }
        // These pointers lead into this object's own vectors. A copied Signal would still point at
        // the original's buffers, so signals are passed by reference.
        inputs[0] = left.data();
        inputs[1] = right.data();
        outputs[0] = outLeft.data();
        outputs[1] = outRight.data();
    }
    std::vector<float> left, right, outLeft, outRight;
    float* inputs[2];
    float* outputs[2];
};

// Takes the frame count from the signal itself, so the plug-in is not asked for more frames than
// the buffers hold.
void processReplacing(Instance& instance, Signal& signal)
{
    instance.effect->processReplacing(instance.effect, signal.inputs, signal.outputs,
                                      static_cast<VstInt32>(signal.left.size()));
}

// ---- scenarios -----------------------------------------------------------

void entryPoints()
{
    CHECK(library->find("VSTPluginMain") != nullptr);
    CHECK(library->find("main") != nullptr);
    // A host that reports version 0 must be refused by both entry points.
    host.version = 0;
    for (const char* name : {"VSTPluginMain", "main"})
        if (EntryPoint e = library->find(name))
            CHECK(e(hostCallback) == nullptr);
    host.version = 2300;
    // The older entry point has to give a working effect too. It is closed by hand because
    // Instance goes through getEntry; effClose is expected to answer 1.
    if (EntryPoint e = library->find("main")) {
        AEffect* effect = e(hostCallback);
        CHECK(effect != nullptr);
        if (effect)
            CHECK_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0), 1);
    }
}

void identity()
{
    Instance p;
    AEffect* e = p.effect;
    CHECK_EQ(e->magic, kEffectMagic);
    CHECK_EQ(e->uniqueID, vstFourCharacters('V', 'k', '3', 'r'));
    CHECK_EQ(e->numParams, 31);
    CHECK_EQ(e->numPrograms, 1);
    CHECK_EQ(e->numInputs, 2);
    CHECK_EQ(e->numOutputs, 2);
    // Compared as a whole below, so a flag too many fails just like a missing one.
    VstInt32 flags = effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks;
#if defined(BORVANE_EXPECT_EDITOR)
    // Defined by the build when the library under test comes with an editor.
    flags |= effFlagsHasEditor;
#endif
    CHECK_EQ(e->flags, flags);
    CHECK_EQ(e->initialDelay, 0);
    CHECK_EQ(e->version, 1);
    CHECK(e->ioRatio == 1.0f);
    CHECK(e->processReplacing != nullptr && e->process != nullptr);
    CHECK(e->processDoubleReplacing == nullptr);

    CHECK_EQ(p.text(effGetEffectName), "Borvane5");
    CHECK_EQ(p.text(effGetVendorString), "Kestro @ Veltrimonics");
    CHECK_EQ(p.text(effGetProductString), "Borvane5");
    CHECK_EQ(p.dispatch(effGetVstVersion), 2300);
    CHECK_EQ(p.dispatch(effGetVendorVersion), 0);
    CHECK_EQ(p.dispatch(effGetPlugCategory), 0);
    CHECK_EQ(p.dispatch(effIdentify), vstFourCharacters('N', 'v', 'E', 'f'));
    CHECK_EQ(p.dispatch(effGetTailSize), 0);
    CHECK_EQ(p.dispatch(effCanBeAutomated, 5), 1);

    // Only the exact spelling counts: the last entry differs from the first just in its capital R
    // and must get 0.
    const struct {
        const char* text;
        VstIntPtr answer;
    } canDo[] = {{"receiveVstTimeInfo", 1}, {"receiveVstEvents", 0}, {"receiveVstMidiEvent", 0},
                 {"sendVstMidiEvent", 0},   {"bypass", 0},           {"ReceiveVstTimeInfo", 0}};
    for (const auto& c : canDo)
        CHECK_EQ(p.dispatch(effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer);
}

// The three texts the plug-in gives for one parameter in its default state.
struct ExpectedParam {
    std::string name, label, display;
};

// The order is the parameter index: 0 is the master gain, then six entries for each of the five
// bands, 1 + 5 * 6 = 31 in all. Entry k of band b sits at 1 + 6 * b + k, so 13 is C:center, 14
// C:gain, 16 C:bypass and 18 C:type.
std::vector<ExpectedParam> expectedDefaults()
{
    std::vector<ExpectedParam> params{{"Master g", "dB", "0.0"}};
    for (char band = 'A'; band <= 'E'; ++band) {
        const std::string p = std::string(1, band) + ":";
        params.push_back({p + "center", "Hz", "750"});
        params.push_back({p + "gain", "dB", "0.0"});
        params.push_back({p + "Q", "", "1"});
        params.push_back({p + "bypass", "", "off"});
        params.push_back({p + "compen", "", "on"});
        params.push_back({p + "type", "", "kestroB"});
    }
    return params;
}

void parameters()
{
    Instance p;
    const std::vector<ExpectedParam> expected = expectedDefaults();
    for (VstInt32 i = 0; i < 31; ++i) {
        const ExpectedParam& x = expected[static_cast<size_t>(i)];
        CHECK_EQ(p.text(effGetParamName, i), x.name);
        CHECK_EQ(p.text(effGetParamLabel, i), x.label);
        CHECK_EQ(p.text(effGetParamDisplay, i), x.display);
    }
    // Normalised defaults: gains at the middle of their mappings, the
    // centre 750 Hz on a logarithmic 20..20000 axis, Q 1 on 1/16..32.
    const float centre = static_cast<float>(std::log(750.0 / 20.0) / std::log(1000.0));
    // On a logarithmic axis from 1/16 to 32, which spans a factor of 512, Q 1 lies a factor of 16
    // above the bottom: log 16 / log 512 = 4/9, about 0.444. The centre works the same way: 750 /
    // 20 = 37.5 on a span of 1000 gives about 0.525.
    const float q = static_cast<float>(std::log(16.0) / std::log(512.0));
    CHECK(std::fabs(p.get(0) - 0.5f) < 1e-6f);
    CHECK(std::fabs(p.get(1) - centre) < 1e-6f);
    CHECK(std::fabs(p.get(2) - 0.5f) < 1e-6f);
    CHECK(std::fabs(p.get(3) - q) < 1e-6f);
    CHECK_EQ(p.get(4), 0.0f);
    CHECK_EQ(p.get(5), 1.0f);

    // Values set through the record come back and show in the displays.
    p.set(0, 1.0f);
    CHECK_EQ(p.text(effGetParamDisplay, 0), "12.0");
    p.set(13, 0.0f);
    CHECK_EQ(p.text(effGetParamDisplay, 13), "20");
    p.set(14, 1.0f);
    CHECK_EQ(p.text(effGetParamDisplay, 14), "18.1");
    p.set(16, 1.0f);
    CHECK_EQ(p.text(effGetParamDisplay, 16), "on");
    p.set(18, 1.0f);
    CHECK_EQ(p.text(effGetParamDisplay, 18), "orfanidi");
    CHECK_EQ(p.get(13), 0.0f);
    CHECK_EQ(p.get(16), 1.0f);

    // Outside the list and outside 0..1: nothing changes, nothing shows.
    const std::vector<float> before = p.normalizedValues();
    // The nearest index on either side of 0..30 and one far away.
    for (VstInt32 index : {-1, 31, 1000000})
        p.set(index, 0.5f);
    // Index 7 is B:center. NaN needs its own case because it fails every ordered comparison, so a
    // test for "below 0 or above 1" alone would let it through.
    for (float value : {-0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN()})
        p.set(7, value);
    CHECK(p.normalizedValues() == before);
    CHECK_EQ(p.get(31), 0.0f);
    CHECK_EQ(p.text(effGetParamName, 31), "");
    CHECK_EQ(p.text(effGetParamDisplay, -1), "");
}

void programs()
{
    Instance p;
    CHECK_EQ(p.dispatch(effGetProgram), 0);
    CHECK_EQ(p.text(effGetProgramName), "Default");
    CHECK_EQ(p.dispatch(effGetProgramNameIndexed, 0, 0, nullptr), 0);
    CHECK_EQ(p.text(effGetProgramNameIndexed, 0), "Default");

    char name[] = "A name longer than twenty-four characters";
    p.dispatch(effSetProgramName, 0, 0, name);
    // Only the answer is cut, here to "A name longer than twent". The next check finds the full
    // name in the preset chunk.
    CHECK_EQ(p.text(effGetProgramName), std::string(name).substr(0, 24));
    CHECK(p.getChunk(true).find(name) != std::string::npos);

    // Re-selecting the program stores and reloads it; numbers outside the
    // bank change nothing.
    p.set(1, 0.3f);
    // The display is compared, not the normalised value, because storing and reloading rounds a
    // value to its text. The snapshot for the exact comparison is taken only after that reload.
    const std::string display = p.text(effGetParamDisplay, 1);
    p.dispatch(effSetProgram, 0, 0);
    CHECK_EQ(p.text(effGetParamDisplay, 1), display);
    const std::vector<float> before = p.normalizedValues();
    // Just outside the one-program bank on both sides, then the lowest and highest 32-bit
    // integers.
    for (VstIntPtr program : {VstIntPtr{-1}, VstIntPtr{1}, VstIntPtr{-2147483647 - 1}, VstIntPtr{2147483647}})
        p.dispatch(effSetProgram, 0, program);
    CHECK_EQ(p.dispatch(effGetProgram), 0);
    CHECK(p.normalizedValues() == before);
    for (VstInt32 program : {-1, 1, 2147483647}) {
        CHECK_EQ(p.dispatch(effGetProgramNameIndexed, program, 0, nullptr), 0);
        CHECK_EQ(p.text(effGetProgramNameIndexed, program), "");
        CHECK_EQ(p.dispatch(effCopyProgram, program), 0);
    }
    CHECK_EQ(p.dispatch(effCopyProgram, 0), 1);
}

void processing()
{
    // Default settings pass the signal once the master gain has faded in,
    // within the slight cut (0.999) that the designs use for unity gain.
    Instance flat;
    Signal s(8192);
    processReplacing(flat, s);
    double largest = 0;
    // The first half of the output is left out because the master gain is still fading in there. A
    // gain of 0.999 shifts a peak of 0.5 by only 0.0005, far below the limit of 0.01.
    for (int i = 4096; i < 8192; ++i)
        largest = std::max(largest, std::fabs(static_cast<double>(s.outLeft[i]) - s.left[i]));
    CHECK(largest < 0.01);
    CHECK(std::fabs(s.outLeft[0]) < 1e-3f);

    // The host is asked for the tempo on every block; records with any tempo
    // or none at all are taken without harm.
    host.timeRequests = 0;
    const double tempi[] = {120.0, 1.2e6, -1.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    for (double tempo : tempi) {
        host.time.tempo = tempo;
        host.time.flags = kVstTempoValid;
        Signal block(64);
        processReplacing(flat, block);
    }
    // No record at all is the sixth request, after the five tempi. The flag is set again at once
    // because later scenarios share the host.
    host.giveTime = false;
    Signal block(64);
    processReplacing(flat, block);
    host.giveTime = true;
    CHECK_EQ(host.timeRequests, 6);
    CHECK_EQ(host.lastTimeFilter, static_cast<VstIntPtr>(kVstTempoValid));
}

// Output of an instance that got the given requests before one block.
std::vector<float> render(const std::function<void(Instance&)>& setup, int frames = 2048)
{
    Instance p;
    p.set(14, 0.8f); // a band with gain so that the rate matters
    p.set(13, 0.7f);
    setup(p);
    Signal s(frames);
    processReplacing(p, s);
    std::vector<float> out(s.outLeft);
    out.insert(out.end(), s.outRight.begin(), s.outRight.end());
    return out;
}

void sampleRateAndBlockSize()
{
    const std::vector<float> at44100 = render([](Instance&) {});
    const std::vector<float> at48000 = render([](Instance& p) { p.setSampleRate(48000); });
    // Proves that the rate is audible in this setting; without it the equalities below would hold
    // even if rates were ignored.
    CHECK(at44100 != at48000);
    const float bad[] = {0.0f, 0.5f, -48000.0f, 2e6f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    // An unusable rate must leave the previous one in force, tried from both sides: the initial
    // 44100 stays with effSetSampleRate, and an earlier 48000 stays with the combined opcode,
    // which carries the block size in value and the rate in opt.
    for (float rate : bad) {
        CHECK(render([rate](Instance& p) { p.setSampleRate(rate); }) == at44100);
        CHECK(render([rate](Instance& p) {
                  p.setSampleRate(48000);
                  p.dispatch(effSetBlockSizeAndSampleRate, 0, 256, nullptr, rate);
              }) == at48000);
    }
    CHECK(render([](Instance& p) { p.dispatch(effSetBlockSizeAndSampleRate, 0, 128, nullptr, 48000.0f); }) ==
          at48000);
    // Block sizes change nothing the replacing path computes.
    for (VstIntPtr size : {VstIntPtr{1}, VstIntPtr{0}, VstIntPtr{-1}, VstIntPtr{100000}})
        CHECK(render([size](Instance& p) { p.setBlockSize(size); }) == at44100);
}

void openCases()
{
    // Audio before the host opened the instance or gave a block size.
    AEffect* e = library->getEntry()(hostCallback);
    CHECK(e != nullptr);
    if (e) {
        Signal s(2000);
        e->process(e, s.inputs, s.outputs, 2000);
        bool finite = true;
        for (float v : s.outLeft)
            finite = finite && std::isfinite(v);
        CHECK(finite);
        e->dispatcher(e, effClose, 0, 0, nullptr, 0);
    }

    Instance p;
    // Null pointers where the host should give a buffer, and every other
    // opcode the plug-in does not use, answer 0 without harm. The editor's
    // opcodes are left to the editor tests.
    const std::vector<float> before = p.normalizedValues();
    for (VstInt32 op = 0; op < 80; ++op) {
        const bool editorOp = (op >= effEditGetRect && op <= effEditSleep) || (op >= effEditKeyDown && op <= effSetEditKnobMode);
        // These would close the instance or change its running state, and the rest of the loop
        // needs it alive.
        if (op == effClose || op == effMainsChanged || op == effSetBlockSize || op == effSetSampleRate || op == effOpen || editorOp)
            continue;
        // Opcodes the plug-in does answer; identity and programs check their results.
        if (op == effGetProgram || op == effIdentify || op == effGetVstVersion || op == effCanBeAutomated || op == effCopyProgram)
            continue;
        CHECK_EQ(p.dispatch(op, 0, 0, nullptr, 0), 0);
    }
    // The loop also sent opcodes that set programs, names and chunks, so the parameters must be
    // shown to be untouched.
    CHECK(p.normalizedValues() == before);
    CHECK_EQ(p.dispatch(effGetProgram), 0);
}

void independentInstances()
{
    // Both are alive at once, so a value or name kept in the library's globals instead of in the
    // instance would show up in b.
    Instance a, b;
    a.set(0, 0.9f);
    a.dispatch(effSetProgramName, 0, 0, const_cast<char*>("Mine"));
    CHECK(std::fabs(b.get(0) - 0.5f) < 1e-6f);
    CHECK_EQ(b.text(effGetProgramName), "Default");
    CHECK(a.effect != b.effect);
}

// ---- the fixed scenario whose output every build must reproduce -----------

std::vector<float> fixedScenario()
{
    std::vector<float> dump;
    auto run = [&dump](Instance& p, int frames, int start, bool accumulate) {
        Signal s(frames, start);
        if (accumulate) {
            // The accumulating call adds to what the buffer holds. Starting from 0.125 instead of
            // zero makes an implementation that overwrites give different samples.
            std::fill(s.outLeft.begin(), s.outLeft.end(), 0.125f);
            std::fill(s.outRight.begin(), s.outRight.end(), 0.125f);
            p.effect->process(p.effect, s.inputs, s.outputs, frames);
        } else {
            processReplacing(p, s);
        }
        // Each block is stored as its whole left channel, then its whole right channel.
        dump.insert(dump.end(), s.outLeft.begin(), s.outLeft.end());
        dump.insert(dump.end(), s.outRight.begin(), s.outRight.end());
    };

    Instance p;
    p.setSampleRate(48000);
    p.setBlockSize(256);
    // Bands at settings away from the defaults, each with another design.
    const float settings[][6] = {{0.15f, 0.85f, 0.7f, 0, 1, 0.0f},
                                 {0.45f, 0.2f, 0.3f, 0, 0, 0.5f},
                                 {0.6f, 0.75f, 0.55f, 0, 1, 1.0f},
                                 {0.8f, 0.35f, 0.9f, 0, 1, 0.5f},
                                 {0.95f, 0.9f, 0.2f, 0, 0, 1.0f}};
    p.set(0, 0.55f);
    for (int band = 0; band < 5; ++band)
        for (int k = 0; k < 6; ++k)
            p.set(1 + band * 6 + k, settings[band][k]);

    int position = 0;
    // Even blocks replace and odd ones accumulate, so both paths carry on from the same filter
    // state.
    for (int block = 0; block < 8; ++block, position += 256)
        run(p, 256, position, block % 2 == 1);
    // Mid-stream changes while the glide runs.
    p.set(2, 0.1f);
    p.set(15, 0.05f);
    run(p, 100, position, false);
    position += 100;
    p.set(0, 0.3f);
    // 412 frames exceed the announced block size of 256, so the accumulating path is also run with
    // a longer block than it was told to expect.
    run(p, 412, position, true);
    position += 412;
    // A program switch: store and reload, rounding values to their text.
    const std::string saved = p.getChunk(false);
    p.dispatch(effSetProgram, 0, 0);
    run(p, 256, position, false);
    position += 256;
    // Chunk restore after a suspend and other edits.
    p.dispatch(effMainsChanged, 0, 0);
    p.set(20, 0.9f);
    p.set(22, 1.0f);
    p.dispatch(effMainsChanged, 0, 1);
    run(p, 256, position, false);
    position += 256;
    p.setChunk(saved, false);
    for (int block = 0; block < 4; ++block, position += 256)
        run(p, 256, position, false);
    return dump;
}

// One sample per line as the eight hex digits of its bits, for instance 3f800000 for 1.0. Decimal
// text could round, and would lose the sign or payload of special values.
void writeDump(const std::vector<float>& samples, const char* path)
{
    // Binary mode keeps "\n" as one byte on Windows too, so dumps from different platforms have
    // the same layout.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (float v : samples) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        char line[16];
        std::snprintf(line, sizeof line, "%08x\n", static_cast<unsigned>(bits));
        out << line;
    }
    // Closing flushes the buffer, so the check below also catches a write that fails only at the
    // end, such as on a full disk.
    out.close();
    CHECK(out.good());
}

// Appends to samples, so the caller passes an empty vector. False means the file could not be
// opened; a line that is no hex number makes std::stoul throw.
bool readDump(const char* path, std::vector<float>& samples)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        const uint32_t bits = static_cast<uint32_t>(std::stoul(line, nullptr, 16));
        float v;
        std::memcpy(&v, &bits, sizeof v);
        samples.push_back(v);
    }
    return true;
}

// Holds each further dump against the first one that could be read. Returns 0 when all are
// identical bit for bit, 1 on any difference in length or samples, and 77 when there is nothing to
// compare, so that a skip can be told from both.
int compareDumps(int count, char** paths)
{
    std::vector<std::vector<float>> dumps;
    for (int i = 0; i < count; ++i) {
        std::vector<float> samples;
        if (!readDump(paths[i], samples)) {
            std::printf("skipped: no dump %s (its build or Wine is missing)\n", paths[i]);
            continue;
        }
        dumps.push_back(samples);
    }
    if (dumps.size() < 2) {
        std::printf("skipped: fewer than two dumps to compare\n");
        return 77;
    }
    int status = 0;
    for (size_t d = 1; d < dumps.size(); ++d) {
        const std::vector<float>& a = dumps[0];
        const std::vector<float>& b = dumps[d];
        if (a.size() != b.size()) {
            std::printf("%s and %s differ in length: %lu and %lu samples\n", paths[0], paths[d],
                        static_cast<unsigned long>(a.size()), static_cast<unsigned long>(b.size()));
            status = 1;
            continue;
        }
        size_t differing = 0;
        double largest = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            // Bits are compared, not values: 0.0 and -0.0 count as different, and two NaNs with
            // the same bits as equal. The count can therefore be above zero while the largest
            // difference is printed as 0.
            if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
                ++differing;
                largest = std::max(largest, std::fabs(static_cast<double>(a[i]) - b[i]));
            }
        }
        std::printf("%s vs %s: %lu samples, %lu differ, largest difference %g\n", paths[0], paths[d],
                    static_cast<unsigned long>(a.size()), static_cast<unsigned long>(differing), largest);
        if (differing)
            status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    // Checked before the argument count, because a comparison takes any number of paths and loads
    // no library.
    if (argc >= 2 && std::strcmp(argv[1], "--compare") == 0)
        return compareDumps(argc - 2, argv + 2);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vst2_opcode_test LIBRARY [DUMP]\n       vst2_opcode_test --compare DUMP...\n");
        return 2;
    }
    // Declared outside the try block so that the library stays loaded until main returns, after
    // the last instance has been closed.
    std::unique_ptr<const PluginLibrary> plugin;
    try {
        plugin = std::make_unique<const PluginLibrary>(argv[1]);
    } catch (const std::exception& e) {
        std::printf("FAILED: %s\n", e.what());
        return 1;
    }
    library = plugin.get();

    const struct {
        const char* name;
        void (*run)();
    } scenarios[] = {{"entry points", entryPoints},
                     {"identity", identity},
                     {"parameters", parameters},
                     {"programs", programs},
                     {"processing", processing},
                     {"sample rate and block size", sampleRateAndBlockSize},
                     {"open cases", openCases},
                     {"independent instances", independentInstances}};
    for (const auto& scenario : scenarios)
        runHostScenario(scenario.name, scenario.run);
    runHostScenario("fixed scenario", [&] {
        const std::vector<float> dump = fixedScenario();
        // The frames add up to 2048 + 100 + 412 + 256 + 256 + 1024 = 4096, times two channels 8192
        // samples. A block added to fixedScenario has to be added here as well.
        CHECK_EQ(dump.size(), size_t{2 * (8 * 256 + 100 + 412 + 256 + 256 + 4 * 256)});
        if (argc == 3)
            writeDump(dump, argv[2]);
    });

    std::printf("%d passed, %d failed\n", passed, failed);
    // The exit code is what a test runner sees: one failed check in any scenario is enough for 1.
    return failed == 0 ? 0 : 1;
}
