// How long the audio thread waits for the editor, measured as a host would
// see it: the built library, 48 kHz, 64-frame blocks called at their real
// pace (every 1.33 ms) on one thread, while the user-interface thread moves
// two band parameters and calls the editor's idle at 60 Hz, once with the
// editor closed and once open in a window. Prints the block times' p50, p99,
// p99.9 and worst per run and their medians, and, through the editor's
// lock-hold query, how long each frame held the effect's lock.
//
//   editor_realtime_bench LIBRARY [--seconds S] [--runs N]
//
// Exit status 77 (skipped) without a display.
#include "platform/EditorSession.h"
#include "tests/reliability/PluginLibrary.h"
#include "vst/MusicPluginGuiVstAdaptor.h"
#include "vst/VstAbi.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

VstTimeInfo timeInfo{};

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&timeInfo);
    default:
        return 0;
    }
}

struct Percentiles {
    double p50, p99, p999, worst; // microseconds
};

Percentiles percentiles(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))]; };
    return {at(0.5), at(0.99), at(0.999), times.back()};
}

class Rig {
public:
    Rig(const PluginLibrary& library, Display* display) : display(display)
    {
        effect = library.getEntry()(hostCallback);
        if (!effect)
            throw std::runtime_error("the library gave no effect");
        dispatch(effOpen);
        dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
        dispatch(effSetBlockSize, 0, blockSize);
        dispatch(effMainsChanged, 0, 1);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 600, 300, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    ~Rig()
    {
        dispatch(effClose);
        XDestroyWindow(display, parent);
        XSync(display, False);
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    // Block times in microseconds over the given time.
    std::vector<double> run(double seconds, bool editorOpen, EditorSession::LockHold& hold)
    {
        if (editorOpen)
            dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent)));
        dispatch(effVendorSpecific, MusicPluginGuiVstAdaptor::lockHoldQuery, 0, &hold); // reset

        const auto blockPeriod = std::chrono::duration<double>(blockSize / sampleRate);
        const size_t blocks = static_cast<size_t>(seconds * sampleRate / blockSize);
        std::vector<double> times(blocks);
        std::atomic<bool> done{false};
        std::thread audio([&] {
            std::vector<float> in(blockSize), outLeft(blockSize), outRight(blockSize);
            for (int i = 0; i < blockSize; ++i)
                in[static_cast<size_t>(i)] = 0.25f * static_cast<float>(std::sin(0.05 * i));
            float* inputs[] = {in.data(), in.data()};
            float* outputs[] = {outLeft.data(), outRight.data()};
            const auto start = Clock::now();
            for (size_t n = 0; n < blocks; ++n) {
                std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(blockPeriod * n));
                const auto before = Clock::now();
                effect->processReplacing(effect, inputs, outputs, blockSize);
                times[n] = std::chrono::duration<double, std::micro>(Clock::now() - before).count();
            }
            done = true;
        });
        // The user-interface thread: band A's centre and gain move every
        // frame, and the editor idles.
        const auto framePeriod = std::chrono::duration<double>(1.0 / 60.0);
        const auto start = Clock::now();
        for (int frame = 0; !done; ++frame) {
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(framePeriod * frame));
            const double phase = 0.02 * frame;
            effect->setParameter(effect, 1, static_cast<float>(0.5 + 0.4 * std::sin(phase)));
            effect->setParameter(effect, 2, static_cast<float>(0.5 + 0.4 * std::cos(phase)));
            dispatch(effEditIdle);
        }
        audio.join();
        dispatch(effVendorSpecific, MusicPluginGuiVstAdaptor::lockHoldQuery, 0, &hold);
        if (editorOpen)
            dispatch(effEditClose);
        return times;
    }

private:
    Display* display;
    AEffect* effect = nullptr;
    Window parent = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int usage()
{
    std::fprintf(stderr, "usage: editor_realtime_bench LIBRARY [--seconds S] [--runs N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string path;
    double seconds = 4.0;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (path.empty() && arg[0] != '-')
            path = arg;
        else
            return usage();
    }
    if (path.empty() || !(seconds > 0) || runs < 1)
        return usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::puts("skipped: no X display for the editor");
        return 77;
    }
    timeInfo.sampleRate = sampleRate;
    timeInfo.tempo = 120.0;
    timeInfo.flags = kVstTempoValid;

    try {
        PluginLibrary library(path);
        Rig rig(library, display);
        std::printf("%d-frame blocks at %.0f Hz, every %.3f ms; %.1f s per run; block times in us\n", blockSize,
                    sampleRate, 1000.0 * blockSize / sampleRate, seconds);
        std::printf("%-8s %4s %9s %9s %9s %9s   %s\n", "editor", "run", "p50", "p99", "p99.9", "worst",
                    "lock held per frame (mean / longest, us)");
        std::vector<double> closed999, open999, openMean, openLongest;
        for (int r = 0; r < runs; ++r) {
            for (const bool open : {false, true}) {
                EditorSession::LockHold hold;
                const Percentiles p = percentiles(rig.run(seconds, open, hold));
                std::printf("%-8s %4d %9.1f %9.1f %9.1f %9.1f", open ? "open" : "closed", r + 1, p.p50, p.p99, p.p999,
                            p.worst);
                if (open && hold.frames) {
                    const double mean = 1e-3 * static_cast<double>(hold.totalNanoseconds) / static_cast<double>(hold.frames);
                    const double longest = 1e-3 * static_cast<double>(hold.longestNanoseconds);
                    std::printf("   %.2f / %.2f over %llu frames", mean, longest,
                                static_cast<unsigned long long>(hold.frames));
                    openMean.push_back(mean);
                    openLongest.push_back(longest);
                }
                std::printf("\n");
                (open ? open999 : closed999).push_back(p.p999);
            }
        }
        std::printf("median p99.9: closed %.1f us, open %.1f us, open/closed %.2f", median(closed999), median(open999),
                    median(open999) / median(closed999));
        if (!openMean.empty())
            std::printf("; lock held per frame: mean %.2f us, longest %.2f us", median(openMean), median(openLongest));
        std::printf("\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "editor_realtime_bench: %s\n", e.what());
        XCloseDisplay(display);
        return 2;
    }
    XCloseDisplay(display);
    return 0;
}
