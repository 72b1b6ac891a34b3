// One editor frame at 1x, 2x and 4x (512, 1024 and 2048 pixels wide), as
// the editor session makes it in a window under X: the snapshot under the
// lock, the drawing and the transfer to the window without it. Reports the
// time per frame and, from the session's own lock-hold measurement, how long
// each frame held the lock (mean and longest, microseconds). The band
// settings change between frames, as during a drag. Skipped without a
// display. guiDraw times the drawing alone, without a window.
//
//   editor_size_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "equaliser/Borvane.h"
#include "equaliser/PeakingSection.h"
#include "gui/BorvaneGui.h"
#include "gui/PixelImage.h"
#include "platform/EditSink.h"
#include "platform/EditorSession.h"
#include "platform/Mutex.h"
#include "tests/editor/X11Parent.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

struct NoHost : EditSink {
    void beginEdit(int32_t) override {}
    void performEdit(int32_t, float) override {}
    void endEdit(int32_t) override {}
};

void editorFrame(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    X11Parent parent(512 * scale + 16, 256 * scale + 16);
    if (!parent.available()) {
        state.SkipWithError("no X display");
        return;
    }
    Borvane plugin;
    BorvaneGui gui(plugin);
    Mutex lock;
    NoHost host;
    EditorSession session(gui, &lock, host);
    if (!session.open(reinterpret_cast<uintptr_t>(parent.handle()))) {
        state.SkipWithError("no editor window");
        return;
    }
    int width = 512 * scale, height = 256 * scale;
    session.resize(width, height);
    // The readout shows from 1.5x on: a band under the pointer.
    session.mouseMove(268 * scale, 127 * scale);
    session.drawFrame();
    session.takeLockHold();

    PeakingSection& band = plugin.getSection(0);
    int step = 0;
    for (auto _ : state) {
        {
            MutexLock held(lock);
            band.centerFreq.setValue(200.0 + 10.0 * (step++ % 100));
        }
        session.drawFrame();
    }
    const EditorSession::LockHold hold = session.takeLockHold();
    if (hold.frames > 0) {
        state.counters["lock_mean_us"] = static_cast<double>(hold.totalNanoseconds) / hold.frames / 1000.0;
        state.counters["lock_longest_us"] = static_cast<double>(hold.longestNanoseconds) / 1000.0;
    }
    state.counters["pixels"] = static_cast<double>(width) * height;
    session.close();
}

void guiDraw(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    Borvane plugin;
    BorvaneGui gui(plugin);
    gui.setSize(512 * scale, 256 * scale);
    gui.mouseMove(268 * scale, 127 * scale);
    PixelImage image(512 * scale, 256 * scale);
    PeakingSection& band = plugin.getSection(0);
    int step = 0;
    for (auto _ : state) {
        band.centerFreq.setValue(200.0 + 10.0 * (step++ % 100));
        gui.takeSnapshot();
        gui.draw(image);
        benchmark::DoNotOptimize(image.getPixels());
    }
}

} // namespace

BENCHMARK(guiDraw)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(editorFrame)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
