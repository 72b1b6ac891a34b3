// The audio path allocates nothing: global operator new and delete are
// replaced by versions that count while a block is being processed. The
// equaliser's own process is counted here, without any adaptor; the
// adaptors' process entries are real-time scopes in the test builds, and
// the host scenarios send their traffic through each built library. What
// no scenario sends stays here: the CLAP editor's edits pushed to the host
// from process, and the transport's tempo.
#include "equaliser/Borvane.h"
#include "tests/reliability/AllocationCount.h"
#if defined(BORVANE_HAVE_CLAP)
#include "tests/clap/InProcessClap.h"
#endif

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Stereo {
    explicit Stereo(int frames) : in(4, std::vector<float>(static_cast<size_t>(frames)))
    {
        unsigned state = 12345;
        for (auto& channel : in)
            for (float& x : channel) {
                state = state * 1664525u + 1013904223u;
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
    for (int i = 0; i < list.size(); ++i)
        list.setNormalized(i, 0.1f + 0.8f * static_cast<float>((i * 7) % 31) / 31.0f);
}

TEST(AudioPathAllocation, BorvaneProcessAllocatesNothing)
{
    Borvane plugin;
    plugin.getSampleRate().setValue(48000);
    setBusyParameters(plugin.getParameters());
    Stereo buffers(512);
    plugin.process(buffers.inputs.data(), buffers.outputs.data(), 512);

    AllocationCount count;
    for (int n = 0; n < 200; ++n) {
        plugin.process(buffers.inputs.data(), buffers.outputs.data(), 512);
        plugin.process(buffers.inputs.data(), buffers.inputs.data(), 64); // in place
    }
    EXPECT_EQ(count.allocated(), 0);
    EXPECT_EQ(count.released(), 0);
}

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
    clap_process process{0, 512, &transport, &in, &out, 1, 1, &events.in, &events.out};
    for (int n = 0; n < 100; ++n) {
        for (uint32_t i = 0; i < 8; ++i)
            events.set(i, i * 60, (i * 4 + static_cast<uint32_t>(n)) % 31, 0.5 + (n % 5));
        transport.tempo = 60 + n;
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::begin, 2);
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::value, 2);
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::end, 2);
        AllocationCount count;
        process.frames_count = n % 2 ? 512 : 37;
        EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
        EXPECT_EQ(count.allocated(), 0);
        EXPECT_EQ(count.released(), 0);
    }
    plugin->stop_processing(plugin);
}
#endif

} // namespace
