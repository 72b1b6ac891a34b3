// The CLAP adaptor while audio runs: one thread processes blocks with
// automation, as a host's audio thread does, while the main thread sends
// editor edits (the shared host scenario requests-while-audio-runs has the
// main thread's values, texts and states); and main-thread calls from
// another thread. Run under ThreadSanitizer by the test script.
#include "tests/clap/InProcessClap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The editor's edits queued on the main thread while audio runs reach the
// host as whole gestures.
TEST(ClapThreads, EditorEditsWhileAudioRuns)
{
    InProcessClap clap(256);
    ASSERT_TRUE(clap.initialised);
    const clap_plugin* plugin = clap.plugin;
    MusicPluginClapAdaptor& adaptor = clap.adaptor;
    const auto* params = clap.extension<clap_plugin_params>(CLAP_EXT_PARAMS);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<bool> stopped{false};
    FixedClapEvents<2> events;
    std::thread audio([&] {
        const bool started = plugin->start_processing(plugin);
        EXPECT_TRUE(started);
        std::vector<float> buffer(4 * 256, 0.25f);
        float* in[2] = {buffer.data(), buffer.data() + 256};
        float* out[2] = {buffer.data() + 512, buffer.data() + 768};
        clap_audio_buffer input{in, nullptr, 2, 0, 0};
        clap_audio_buffer output{out, nullptr, 2, 0, 0};
        clap_process process{-1, 256, nullptr, &input, &output, 1, 1, &events.in, &events.out};
        for (int n = 0; started && (running.load() || n < 50); ++n) {
            events.count = 2;
            for (uint32_t i = 0; i < events.count; ++i)
                events.set(i, i * 100, 1 + 6 * i, 100.0 + 10.0 * (n % 50));
            EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
            ++blocks;
        }
        plugin->stop_processing(plugin);
        stopped = true;
    });

    // Edits until the audio thread has taken some blocks among them.
    for (int n = 0; n < 500 || (blocks.load() < 50 && !stopped.load()); ++n) {
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::begin, 3);
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::value, 3);
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::end, 3);
    }
    running = false;
    audio.join();
    // Every gesture the host heard begin, it heard end (the last ones maybe
    // in the flush of a host that stopped).
    params->flush(plugin, nullptr, &events.out);
    EXPECT_GT(events.begins, 0);
    EXPECT_EQ(events.begins, events.ends);
}

// Without the host's thread-check, the thread of init is the main thread.
TEST(ClapThreads, MainThreadCallsFromAnotherThreadAreRefused)
{
    InProcessClap clap(256);
    ASSERT_TRUE(clap.initialised);
    const clap_plugin* plugin = clap.plugin;
    const auto* params = clap.extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    uint32_t count = 1;
    double value = -1;
    bool deactivated = false;
    std::thread other([&] {
        count = params->count(plugin);
        params->get_value(plugin, 0, &value);
        plugin->deactivate(plugin);
        deactivated = !plugin->start_processing(plugin);
    });
    other.join();
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(value, -1);
    // Still active: starting works, as audio calls may come from any thread.
    EXPECT_FALSE(deactivated);
    EXPECT_EQ(params->count(plugin), 31u);
    plugin->stop_processing(plugin);
}

} // namespace
