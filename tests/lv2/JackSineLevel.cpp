// Measures what a JACK client does to a sine: plays it into the client's
// in_left and in_right, records its out_left and out_right, and prints the
// gain of each channel over the steady middle of the recording.
//
//   jack_sine_level CLIENT FREQUENCY EXPECTED_DB TOLERANCE_DB
//
// Runs on the default JACK server (JACK_DEFAULT_SERVER names it) and never
// starts one. Exits 0 when both gains lie within the tolerance, 1 when not,
// 3 when the server or the client's ports cannot be reached.
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// The peak, about 12 dB below full scale, so a client may raise the sine fourfold before it passes
// 1.
constexpr double amplitude = 0.25;
// After the connections, the first half second is left to the client's
// glides; the recording's first and last half seconds are left out.
constexpr double settleSeconds = 0.5;
constexpr double recordSeconds = 2.0;
// Taken off both ends of the recording: at 48000 Hz, 96000 frames are recorded and frames 24000 to
// 71999 are measured, which is one second.
constexpr double edgeSeconds = 0.5;

jack_client_t* openClient(const char* name)
{
    jack_status_t status{};
    // The flag makes the call return null when no server runs, where JACK might otherwise start
    // one.
    return jack_client_open(name, JackNoStartServer, &status);
}

// Plays the sine. Its ports, frequency and rate are set before the client is activated; from then
// on process runs on JACK's own thread and is the only one to touch frame.
struct Source {
    jack_port_t* ports[2] = {nullptr, nullptr};
    double frequency = 0;
    double rate = 0;
    uint64_t frame = 0;

    static int process(jack_nframes_t frames, void* data)
    {
        auto& s = *static_cast<Source*>(data);
        auto* left = static_cast<float*>(jack_port_get_buffer(s.ports[0], frames));
        auto* right = static_cast<float*>(jack_port_get_buffer(s.ports[1], frames));
        for (jack_nframes_t i = 0; i < frames; ++i, ++s.frame) {
            // The phase comes from the frame count, so rounding errors do not add up from sample
            // to sample. Keeping only the fraction of a period gives sin a small argument: 1000 Hz
            // at a rate of 48000 is back at 0 on frame 48.
            const double phase = std::fmod(s.frequency * static_cast<double>(s.frame) / s.rate, 1.0);
            left[i] = right[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * phase));
        }
        return 0;
    }
};

// Shared by two threads: the main one sets from and watches recorded, while process fills the
// samples. Both buffers get their full size before activation, because the callback must not
// allocate, and that size is also where recording ends.
struct Recorder {
    jack_port_t* ports[2] = {nullptr, nullptr};
    std::vector<float> samples[2];
    std::atomic<uint64_t> frame{0};
    // Recording begins at this frame of the recorder's own count.
    std::atomic<uint64_t> from{UINT64_MAX};
    // Frames written so far in each channel.
    std::atomic<size_t> recorded{0};

    static int process(jack_nframes_t frames, void* data)
    {
        auto& r = *static_cast<Recorder*>(data);
        const float* in[2] = {static_cast<const float*>(jack_port_get_buffer(r.ports[0], frames)),
                              static_cast<const float*>(jack_port_get_buffer(r.ports[1], frames))};
        const uint64_t first = r.frame.load(std::memory_order_relaxed);
        // Read once for the block, but compared frame by frame below, so recording can begin in
        // the middle of a block.
        const uint64_t from = r.from.load(std::memory_order_acquire);
        size_t done = r.recorded.load(std::memory_order_relaxed);
        for (jack_nframes_t i = 0; i < frames; ++i)
            if (first + i >= from && done < r.samples[0].size()) {
                r.samples[0][done] = in[0][i];
                r.samples[1][done] = in[1][i];
                ++done;
            }
        // Stored after the samples with release order, so once the main thread reads this count it
        // also sees the samples it covers.
        r.recorded.store(done, std::memory_order_release);
        r.frame.store(first + frames, std::memory_order_relaxed);
        return 0;
    }
};

// Looks for a port by its full name, client and port joined by a colon, until it appears or the
// time runs out. The client under test may still be starting, so a missing port is not an error at
// first.
bool waitForPort(jack_client_t* client, const std::string& name, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!jack_port_by_name(client, name.c_str())) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: jack_sine_level CLIENT FREQUENCY EXPECTED_DB TOLERANCE_DB\n");
        return 2;
    }
    const std::string target = argv[1];
    const double frequency = std::atof(argv[2]);
    const double expected = std::atof(argv[3]);
    const double tolerance = std::atof(argv[4]);

    // Two clients keep the graph a plain chain from source to target to recorder; a single one
    // would feed itself through the target.
    jack_client_t* sourceClient = openClient("borvane5-sine");
    jack_client_t* recorderClient = openClient("borvane5-record");
    if (!sourceClient || !recorderClient) {
        std::fprintf(stderr, "jack_sine_level: no JACK server to connect to\n");
        return 3;
    }
    const double rate = jack_get_sample_rate(sourceClient);
    Source source;
    source.frequency = frequency;
    source.rate = rate;
    Recorder recorder;
    const auto recordFrames = static_cast<size_t>(recordSeconds * rate);
    const char* channels[2] = {"left", "right"};
    for (int c = 0; c < 2; ++c) {
        // Sized here, before the callback can run.
        recorder.samples[c].assign(recordFrames, 0.0f);
        source.ports[c] = jack_port_register(sourceClient, (std::string("out_") + channels[c]).c_str(),
                                             JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        recorder.ports[c] = jack_port_register(recorderClient, (std::string("in_") + channels[c]).c_str(),
                                               JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    // JACK wants the callbacks set before activation. They receive pointers to local objects,
    // which must stay alive until the clients are closed.
    jack_set_process_callback(sourceClient, Source::process, &source);
    jack_set_process_callback(recorderClient, Recorder::process, &recorder);
    // Has to come before the connections, since JACK connects only the ports of an active client.
    if (jack_activate(sourceClient) || jack_activate(recorderClient)) {
        std::fprintf(stderr, "jack_sine_level: cannot activate\n");
        return 3;
    }

    int result = 0;
    for (int c = 0; c < 2; ++c) {
        const std::string in = target + ":in_" + channels[c];
        const std::string out = target + ":out_" + channels[c];
        // The conditions run from left to right, so nothing is connected before both of the
        // target's ports exist. jack_connect takes the sending port first and returns nonzero on
        // failure.
        if (!waitForPort(sourceClient, in, 30) || !waitForPort(sourceClient, out, 30) ||
            jack_connect(sourceClient, jack_port_name(source.ports[c]), in.c_str()) ||
            jack_connect(recorderClient, out.c_str(), jack_port_name(recorder.ports[c]))) {
            std::fprintf(stderr, "jack_sine_level: cannot connect to %s's ports\n", target.c_str());
            result = 3;
        }
    }
    if (result == 0) {
        // Until now from held the largest value, so nothing was recorded. At 48000 Hz, recording
        // begins 24000 frames after the current count, once both channels are connected.
        recorder.from.store(recorder.frame.load() + static_cast<uint64_t>(settleSeconds * rate),
                            std::memory_order_release);
        // Allows 4 * (0.5 + 2) + 5 = 15 seconds. The recorder's count stands still if the server
        // stops, so the limit has to come from a clock.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(4 * (settleSeconds + recordSeconds) + 5);
        while (recorder.recorded.load(std::memory_order_acquire) < recordFrames) {
            if (std::chrono::steady_clock::now() > until) {
                std::fprintf(stderr, "jack_sine_level: the server stopped running\n");
                result = 3;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Closed on the failing path too, and before the samples are evaluated, so no callback can
    // still be using the local objects.
    jack_client_close(recorderClient);
    jack_client_close(sourceClient);
    if (result != 0)
        return result;

    // Whole periods of the sine, so the mean square is exact.
    const auto edge = static_cast<size_t>(edgeSeconds * rate);
    // The mean square of a sine is half its squared peak: 0.25 * 0.25 / 2 = 0.03125.
    const double inputPower = amplitude * amplitude / 2;
    for (int c = 0; c < 2; ++c) {
        double sum = 0;
        for (size_t i = edge; i < recordFrames - edge; ++i)
            sum += static_cast<double>(recorder.samples[c][i]) * recorder.samples[c][i];
        // A ratio of powers, hence the factor 10: a mean square of 0.125 is four times the input,
        // or about +6.02 dB. A silent recording gives minus infinity and so fails the tolerance.
        const double gain = 10 * std::log10(sum / static_cast<double>(recordFrames - 2 * edge) / inputPower);
        const bool ok = std::fabs(gain - expected) <= tolerance;
        std::printf("%s: %+.3f dB at %g Hz (expected %+.2f dB within %.2f dB)%s\n", channels[c], gain, frequency,
                    expected, tolerance, ok ? "" : " FAILED");
        // The loop goes on, so the other channel is still measured and printed.
        if (!ok)
            result = 1;
    }
    return result;
}
