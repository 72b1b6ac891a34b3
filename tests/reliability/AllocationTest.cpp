// The audio path allocates nothing: global operator new and delete are
// replaced by versions that count while a block is being processed.
#include "equaliser/Borvane.h"
#include "tests/reliability/AllocationCount.h"
#include "vst/MusicPluginVstAdaptor.h"
#if defined(BORVANE_HAVE_LV2)
#include "lv2/MusicPluginLv2Adaptor.h"
#endif
#if defined(BORVANE_HAVE_CLAP)
#include "tests/clap/InProcessClap.h"
#endif

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Two input and two output channels of repeatable noise, held in one vector: in[0] and in[1] feed
// the inputs, in[2] and in[3] take the outputs. The pointer lists refer into those vectors, so
// they must not be resized after construction.
struct Stereo {
    explicit Stereo(int frames) : in(4, std::vector<float>(static_cast<size_t>(frames)))
    {
        unsigned state = 12345;
        for (auto& channel : in)
            for (float& x : channel) {
                state = state * 1664525u + 1013904223u;
                // The upper 24 bits of the state, 0 to 16777215, are centred and scaled to -1 up
                // to just below 1: 0 gives -1, 8388608 gives 0. Every such value fits a float
                // exactly.
                x = static_cast<float>(static_cast<int>(state >> 8) - (1 << 23)) / (1 << 23);
            }
        inputs = {in[0].data(), in[1].data()};
        outputs = {in[2].data(), in[3].data()};
    }
    std::vector<std::vector<float>> in;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
};

// Moves every band and the master gain away from the defaults, so that the
// bands filter and glide.
void setBusyParameters(ParameterList& list)
{
    // 7 and 31 share no factor, so 31 parameters in a row get 31 different values, from 0.1 to
    // about 0.874. Index 5, for example, gives 35 % 31 = 4 and so about 0.203.
    for (int i = 0; i < list.size(); ++i)
        list.setNormalized(i, 0.1f + 0.8f * static_cast<float>((i * 7) % 31) / 31.0f);
}

TEST(AudioPathAllocation, BorvaneProcessAllocatesNothing)
{
    Borvane plugin;
    plugin.getSampleRate().setValue(48000);
    setBusyParameters(plugin.getParameters());
    Stereo buffers(512);
    // One block runs before counting starts, so that work done only on the first call stays out of
    // the totals.
    plugin.process(buffers.inputs.data(), buffers.outputs.data(), 512);

    AllocationCount count;
    for (int n = 0; n < 200; ++n) {
        plugin.process(buffers.inputs.data(), buffers.outputs.data(), 512);
        // This overwrites the first 64 input samples, so later rounds filter a signal that has
        // already been filtered.
        plugin.process(buffers.inputs.data(), buffers.inputs.data(), 64); // in place
    }
    EXPECT_EQ(count.allocated(), 0);
    EXPECT_EQ(count.released(), 0);
}

// Shared by the tests through the host callback. Only the tempo is flagged as valid.
VstTimeInfo hostTime = [] {
    VstTimeInfo time{};
    time.sampleRate = 44100;
    time.tempo = 133;
    time.flags = kVstTempoValid;
    return time;
}();

// Hands out the address of hostTime rather than a copy, so a test changes the tempo by writing to
// that record. Opcodes other than these two get 0.
VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterGetTime)
        return reinterpret_cast<VstIntPtr>(&hostTime);
    return 0;
}

// Drives the plugin through its AEffect record as a host would: sample rate and block size are set
// first, then processing is switched on, then the parameters move away from their defaults.
class AdaptorAllocation : public ::testing::Test {
protected:
    AdaptorAllocation() : adaptor(host, std::make_unique<Borvane>()), effect(adaptor.getAeffect())
    {
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        for (int i = 0; i < effect->numParams; ++i)
            effect->setParameter(effect, i, 0.1f + 0.8f * static_cast<float>((i * 7) % 31) / 31.0f);
    }

    MusicPluginVstAdaptor adaptor;
    // Initialised from the adaptor, so it has to be declared after it.
    AEffect* effect;
};

TEST_F(AdaptorAllocation, ProcessingThroughTheRecordAllocatesNothing)
{
    // Sized for the longest case below, twice the 512 frames announced to the effect.
    Stereo buffers(1024);
    const struct {
        const char* what;
        AEffectProcessProc process;
        int frames;
    } cases[] = {
        {"processReplacing", effect->processReplacing, 512},
        {"process", effect->process, 512},
        {"processReplacing, shorter block", effect->processReplacing, 100},
        {"process, longer block than announced", effect->process, 1024},
        {"process, zero frames", effect->process, 0},
    };
    for (const auto& c : cases) {
        // Each case has its own warm-up, so a one-time cost of a new block length or entry point
        // is not counted. The counter made after it starts again from zero.
        c.process(effect, buffers.inputs.data(), buffers.outputs.data(), c.frames); // warm up
        AllocationCount count;
        for (int n = 0; n < 100; ++n)
            c.process(effect, buffers.inputs.data(), buffers.outputs.data(), c.frames);
        EXPECT_EQ(count.allocated(), 0) << c.what;
        EXPECT_EQ(count.released(), 0) << c.what;
    }
}

TEST_F(AdaptorAllocation, HostTempoChangesAllocateNothing)
{
    Stereo buffers(512);
    effect->processReplacing(effect, buffers.inputs.data(), buffers.outputs.data(), 512);
    AllocationCount count;
    for (int n = 0; n < 100; ++n) {
        // The tempo moves by one before each block, from 60 to 159, so no two blocks in a row see
        // the same value.
        hostTime.tempo = 60 + n;
        effect->processReplacing(effect, buffers.inputs.data(), buffers.outputs.data(), 512);
    }
    EXPECT_EQ(count.allocated(), 0);
}

#if defined(BORVANE_HAVE_LV2)
// LV2's run applies the control ports that changed, then processes.
TEST(Lv2AdaptorAllocation, RunWithChangingPortsAllocatesNothing)
{
    MusicPluginLv2Adaptor adaptor(std::make_unique<Borvane>(), 48000.0, "urn:test:bank", nullptr);
    Stereo buffers(512);
    for (uint32_t i = 0; i < 2; ++i) {
        adaptor.connectPort(firstAudioInput + i, buffers.inputs[i]);
        adaptor.connectPort(firstAudioOutput + i, buffers.outputs[i]);
    }
    // One float for each port from firstControlPort to the end. The adaptor is given their
    // addresses, so the vector keeps its size while the adaptor is in use.
    std::vector<float> controls(adaptor.getNumPorts() - firstControlPort, 0.0f);
    for (uint32_t i = 0; i < controls.size(); ++i)
        adaptor.connectPort(firstControlPort + i, &controls[i]);
    adaptor.activate();
    adaptor.run(512);
    AllocationCount count;
    for (int n = 0; n < 100; ++n) {
        // The last port is connected but not written. Every other one changes each round, as its
        // value before scaling moves on by 7 modulo 20: port 2 goes from 600 at n = 0 to 1300 at n
        // = 1.
        for (size_t i = 0; i + 1 < controls.size(); ++i)
            controls[i] = static_cast<float>((n * 7 + static_cast<int>(i) * 13) % 20) * 100.0f;
        // Even rounds run 37 frames and odd ones 512, so the block length changes on every call.
        adaptor.run(n % 2 ? 512 : 37);
    }
    EXPECT_EQ(count.allocated(), 0);
    EXPECT_EQ(count.released(), 0);
}
#endif

#if defined(BORVANE_HAVE_CLAP)
// CLAP's process cuts the block at parameter events, reads the transport's
// tempo and pushes the editor's edits to the host.
TEST(ClapAdaptorAllocation, ProcessWithEventsAndEditsAllocatesNothing)
{
    InProcessClap clap(512);
    const clap_plugin* plugin = clap.plugin;
    MusicPluginClapAdaptor& adaptor = clap.adaptor;
    ASSERT_TRUE(clap.initialised && plugin->start_processing(plugin));
    Stereo buffers(512);
    clap_audio_buffer in{buffers.inputs.data(), nullptr, 2, 0, 0};
    clap_audio_buffer out{buffers.outputs.data(), nullptr, 2, 0, 0};
    clap_event_transport transport{};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
    FixedClapEvents<8> events;
    events.count = 8;
    // Holds pointers to the transport, buffers and events, so the loop can change those in place
    // and reuse this one record.
    clap_process process{0, 512, &transport, &in, &out, 1, 1, &events.in, &events.out};
    for (int n = 0; n < 100; ++n) {
        for (uint32_t i = 0; i < 8; ++i)
            events.set(i, i * 60, (i * 4 + static_cast<uint32_t>(n)) % 31, 0.5 + (n % 5));
        transport.tempo = 60 + n;
        // A whole gesture on one parameter, queued in the order begin, value, end.
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::begin, 2);
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::value, 2);
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::end, 2);
        // Made after the events and edits are queued, so that only the process call is measured.
        // There is no warm-up here: the first block after start_processing must already allocate
        // nothing.
        AllocationCount count;
        process.frames_count = n % 2 ? 512 : 37;
        EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
        EXPECT_EQ(count.allocated(), 0);
        EXPECT_EQ(count.released(), 0);
    }
    // Pairs with start_processing above, and comes before the plugin is destroyed with clap.
    plugin->stop_processing(plugin);
}
#endif

} // namespace
