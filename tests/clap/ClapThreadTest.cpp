// The CLAP adaptor while audio runs: one thread processes blocks with
// automation, as a host's audio thread does, while the main thread reads
// values and texts, saves and loads state and sends editor edits. Run under
// ThreadSanitizer by the test script.
#include "tests/clap/InProcessClap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Memory {
    static int64_t CLAP_ABI write(const clap_ostream* stream, const void* buffer, uint64_t size)
    {
        static_cast<std::string*>(stream->ctx)->append(static_cast<const char*>(buffer), size);
        return static_cast<int64_t>(size);
    }
    static int64_t CLAP_ABI read(const clap_istream* stream, void* buffer, uint64_t size)
    {
        auto& self = *static_cast<Memory*>(stream->ctx);
        const uint64_t n = std::min<uint64_t>(size, self.bytes.size() - self.position);
        self.bytes.copy(static_cast<char*>(buffer), n, self.position);
        self.position += n;
        return static_cast<int64_t>(n);
    }
    std::string bytes;
    size_t position = 0;
};

TEST(ClapThreads, MainThreadCallsWhileAudioRuns)
{
    InProcessClap clap(256);
    ASSERT_TRUE(clap.initialised);
    const clap_plugin* plugin = clap.plugin;
    MusicPluginClapAdaptor& adaptor = clap.adaptor;
    const auto* params = clap.extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    const auto* state = clap.extension<clap_plugin_state>(CLAP_EXT_STATE);

    std::atomic<bool> running{true};
    FixedClapEvents<2> events;
    std::thread audio([&] {
        ASSERT_TRUE(plugin->start_processing(plugin));
        std::vector<float> buffer(4 * 256, 0.25f);
        float* in[2] = {buffer.data(), buffer.data() + 256};
        float* out[2] = {buffer.data() + 512, buffer.data() + 768};
        clap_audio_buffer input{in, nullptr, 2, 0, 0};
        clap_audio_buffer output{out, nullptr, 2, 0, 0};
        clap_process process{-1, 256, nullptr, &input, &output, 1, 1, &events.in, &events.out};
        for (int n = 0; running.load() || n < 50; ++n) {
            events.count = 2;
            for (uint32_t i = 0; i < events.count; ++i)
                events.set(i, i * 100, 1 + 6 * i, 100.0 + 10.0 * (n % 50));
            EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
        }
        plugin->stop_processing(plugin);
    });

    Memory saved;
    const clap_ostream sink{&saved.bytes, Memory::write};
    for (int n = 0; n < 500; ++n) {
        double value = 0;
        EXPECT_TRUE(params->get_value(plugin, 1, &value));
        char text[64];
        EXPECT_TRUE(params->value_to_text(plugin, 1, value, text, sizeof text));
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::begin, 3);
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::value, 3);
        adaptor.queueEdit(MusicPluginClapAdaptor::EditKind::end, 3);
        if (n % 50 == 0) {
            saved.bytes.clear();
            EXPECT_TRUE(state->save(plugin, &sink));
            saved.position = 0;
            const clap_istream source{&saved, Memory::read};
            EXPECT_TRUE(state->load(plugin, &source));
        }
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
