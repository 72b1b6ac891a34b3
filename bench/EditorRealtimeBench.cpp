// How long the audio thread waits for the editor, measured as a host would
// see it: the built library, 48 kHz, 64-frame blocks called at their real
// pace (every 1.33 ms) on one thread, while the user-interface thread moves
// two band parameters and calls the editor's idle at 60 Hz, once with the
// editor closed and once open in a window; then a third time with the editor
// open and the mouse dragging a band's handle in a circle (a mouse move per
// frame), so that the editor applies each edit under the effect's lock.
// Prints the block times' p50, p99, p99.9 and worst per run and their
// medians, and, through the editor's lock-hold query, how long each frame
// and each mouse event of the drag held the effect's lock (the goal for
// both: at most 20 us). Built for Linux, and with the DLLs for Windows, to
// run them under Wine.
//
//   editor_realtime_bench LIBRARY [--seconds S] [--runs N]
//
// Exit status 77 (skipped) without a display.
#include "platform/EditorSession.h"
#include "tests/reliability/HostWindow.h"
#include "tests/reliability/PluginLibrary.h"
#include "tests/reliability/Threads.h"
#include "vst/MusicPluginGuiVstAdaptor.h"
#include "vst/VstAbi.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <thread>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

// Filled in by main before the effect exists and not written by this program afterwards, so both
// threads may be handed its address without a lock.
VstTimeInfo timeInfo{};

// The editor's edits that reached the host as automation.
std::atomic<long> automated{0};

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterAutomate:
        ++automated;
        return 0;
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

// Sleeps to the millisecond while it lives, for the audio thread's pace.
#if defined(_WIN32)
struct FineTimer {
    FineTimer() { timeBeginPeriod(1); }
    ~FineTimer() { timeEndPeriod(1); }
};
#else
struct FineTimer {};
#endif

// Waits until the time point; the Windows runtime has no std::thread, and
// its sleeps are whole milliseconds, so the last part is spent yielding.
void sleepUntil(Clock::time_point when)
{
#if defined(_WIN32)
    for (;;) {
        const auto left = when - Clock::now();
        if (left <= Clock::duration::zero())
            return;
        // A Sleep(1) may last longer than asked, so it is used only with more than 1.5 ms left.
        // Blocks are 1.33 ms apart, so the audio thread always yields here, while the 16.7 ms
        // frames of the other thread mostly sleep.
        if (left > std::chrono::microseconds(1500))
            Sleep(1);
        else
            SwitchToThread();
    }
#else
    std::this_thread::sleep_until(when);
#endif
}

class Rig {
public:
    explicit Rig(const PluginLibrary& library)
    {
        effect = library.getEntry()(hostCallback);
        if (!effect)
            throw std::runtime_error("the library gave no effect");
        dispatch(effOpen);
        // The rate travels in the float argument and the block size in the integer one. Both are
        // sent before effMainsChanged with value 1 switches the effect on.
        dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
        dispatch(effSetBlockSize, 0, blockSize);
        dispatch(effMainsChanged, 0, 1);
    }
    ~Rig() { dispatch(effClose); }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    enum class Editor { closed, open, dragged };

    // Block times in microseconds over the given time.
    std::vector<double> run(double seconds, Editor editor, EditorSession::LockHold& hold)
    {
        const size_t blocks = static_cast<size_t>(seconds * sampleRate / blockSize);
        std::vector<double> times(blocks);
        std::atomic<bool> done{false};
        runOnThreads(2, [&](int thread) {
            if (thread == 0)
                playAudio(times, done);
            else
                runUserInterface(editor, done, hold);
        });
        return times;
    }

private:
    void playAudio(std::vector<double>& times, std::atomic<bool>& done)
    {
        std::vector<float> in(blockSize), outLeft(blockSize), outRight(blockSize);
        // Filled once, before the timing starts, so every block of every run carries the same 64
        // samples on both channels.
        for (int i = 0; i < blockSize; ++i)
            in[static_cast<size_t>(i)] = 0.25f * static_cast<float>(std::sin(0.05 * i));
        float* inputs[] = {in.data(), in.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        const auto blockPeriod = std::chrono::duration<double>(blockSize / sampleRate);
        const auto start = Clock::now();
        for (size_t n = 0; n < times.size(); ++n) {
            // Each start is computed from the first one, not from the block before, so lateness
            // does not add up: block 750 is due exactly 1 s after the start. After a slow block
            // the overdue ones follow without a pause.
            sleepUntil(start + std::chrono::duration_cast<Clock::duration>(blockPeriod * static_cast<double>(n)));
            // The clock is read after the wait, so a time covers only the call, including whatever
            // it spends waiting for a lock.
            const auto before = Clock::now();
            effect->processReplacing(effect, inputs, outputs, blockSize);
            times[n] = std::chrono::duration<double, std::micro>(Clock::now() - before).count();
        }
        // Set after the last block, so the other thread's load lasts through every timed one.
        done = true;
    }

    // The host's window and the editor live on this thread: band A's centre
    // and gain move every frame, or the mouse drags the handle of the bands
    // at their defaults (750 Hz, 0 dB) in a circle; and the editor idles.
    void runUserInterface(Editor editor, const std::atomic<bool>& done, EditorSession::LockHold& hold)
    {
        [[maybe_unused]] FineTimer timer;
        // Shown, so that the Windows editor paints as on screen.
        HostWindow parent(true);
        if (editor != Editor::closed)
            dispatch(effEditOpen, 0, 0, parent.parentHandle());
        const int x0 = 268, y0 = 128;
        if (editor == Editor::dragged) {
            dispatch(effEditIdle);
            parent.sendMouse(HostWindow::Mouse::press, x0, y0);
        }
        dispatch(effVendorSpecific, MusicPluginGuiVstAdaptor::lockHoldQuery, 0, &hold); // reset
        const auto framePeriod = std::chrono::duration<double>(1.0 / 60.0);
        const auto start = Clock::now();
        for (int frame = 0; !done; ++frame) {
            sleepUntil(start + std::chrono::duration_cast<Clock::duration>(framePeriod * frame));
            const double phase = 0.02 * frame;
            if (editor == Editor::dragged) {
                parent.sendMouse(HostWindow::Mouse::move, x0 + static_cast<int>(120 * std::sin(phase)),
                             y0 + static_cast<int>(80 * std::cos(phase)) - 80);
            } else {
                effect->setParameter(effect, 1, static_cast<float>(0.5 + 0.4 * std::sin(phase)));
                effect->setParameter(effect, 2, static_cast<float>(0.5 + 0.4 * std::cos(phase)));
            }
            dispatch(effEditIdle);
            parent.pump();
        }
        dispatch(effVendorSpecific, MusicPluginGuiVstAdaptor::lockHoldQuery, 0, &hold);
        if (editor == Editor::dragged) {
            parent.sendMouse(HostWindow::Mouse::release, x0, y0);
            dispatch(effEditIdle);
        }
        if (editor != Editor::closed)
            dispatch(effEditClose);
    }

    AEffect* effect = nullptr;
};

// For an even count this is the upper of the two middle values: with 4 runs, the third smallest.
// The vector must not be empty.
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
    if (!displayAvailable()) {
        std::puts("skipped: no display for the editor");
        return 77;
    }
    timeInfo.sampleRate = sampleRate;
    timeInfo.tempo = 120.0;
    timeInfo.flags = kVstTempoValid;

    try {
        PluginLibrary library(path);
        Rig rig(library);
        std::printf("%d-frame blocks at %.0f Hz, every %.3f ms; %.1f s per run; block times in us\n", blockSize,
                    sampleRate, 1000.0 * blockSize / sampleRate, seconds);
        std::printf("%-8s %4s %9s %9s %9s %9s   %s\n", "editor", "run", "p50", "p99", "p99.9", "worst",
                    "lock held per frame / per drag event (mean / longest, us)");
        using Editor = Rig::Editor;
        std::vector<double> closed999, open999, dragged999, openMean, openLongest, dragMean, dragLongest;
        const auto us = [](uint64_t nanoseconds) { return 1e-3 * static_cast<double>(nanoseconds); };
        for (int r = 0; r < runs; ++r) {
            for (const Editor editor : {Editor::closed, Editor::open, Editor::dragged}) {
                EditorSession::LockHold hold;
                automated = 0;
                const Percentiles p = percentiles(rig.run(seconds, editor, hold));
                const char* name = editor == Editor::closed ? "closed" : editor == Editor::open ? "open" : "dragged";
                std::printf("%-8s %4d %9.1f %9.1f %9.1f %9.1f", name, r + 1, p.p50, p.p99, p.p999, p.worst);
                if (editor != Editor::closed && hold.frames) {
                    const double mean = us(hold.totalNanoseconds) / static_cast<double>(hold.frames);
                    std::printf("   %.2f / %.2f over %llu frames", mean, us(hold.longestNanoseconds),
                                static_cast<unsigned long long>(hold.frames));
                    openMean.push_back(mean);
                    openLongest.push_back(us(hold.longestNanoseconds));
                }
                if (editor == Editor::dragged && hold.edits) {
                    const double mean = us(hold.editTotalNanoseconds) / static_cast<double>(hold.edits);
                    std::printf(", %.2f / %.2f over %llu events (%ld edits)", mean, us(hold.editLongestNanoseconds),
                                static_cast<unsigned long long>(hold.edits), automated.exchange(0));
                    dragMean.push_back(mean);
                    dragLongest.push_back(us(hold.editLongestNanoseconds));
                }
                std::printf("\n");
                (editor == Editor::closed ? closed999 : editor == Editor::open ? open999 : dragged999).push_back(p.p999);
            }
        }
        std::printf("median p99.9: closed %.1f us, open %.1f us, dragged %.1f us, open/closed %.2f", median(closed999),
                    median(open999), median(dragged999), median(open999) / median(closed999));
        if (!openMean.empty())
            std::printf("; lock held per frame: mean %.2f us, longest %.2f us", median(openMean), median(openLongest));
        if (!dragMean.empty())
            std::printf("; per drag event: mean %.2f us, longest %.2f us", median(dragMean), median(dragLongest));
        std::printf("\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "editor_realtime_bench: %s\n", e.what());
        return 2;
    }
    return 0;
}
