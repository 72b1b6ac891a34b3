// The LV2 form beside the VST 2 form: both built libraries, loaded as hosts
// load them, with the golden scenario's settings, the same block and input.
// The LV2 form reads 31 control ports per block on top of the same work.

#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "tests/lv2/GoldenPorts.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/reliability/PluginHost.h"

namespace {

void Vst2Form(benchmark::State& state)
{
    PluginLibrary library(BORVANE_VST_LIBRARY);
    Instance vst(library);
    vst.setUp(44100, blockSize);
    VstPortSide side(vst);
    for (const PortSetting& s : goldenSettings)
        side.set(s);
    Stereo in, out;
    for (auto _ : state) {
        vst.processReplacing(in.channels, out.channels, blockSize);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK(Vst2Form)->ComputeStatistics("min", fastest);

void Lv2Form(benchmark::State& state)
{
    Lv2Instance lv2;
    for (const PortSetting& s : goldenSettings)
        lv2.set(s.symbol, s.value);
    Stereo in, out;
    for (auto _ : state) {
        lv2.run(in.left.data(), in.right.data(), out.left.data(), out.right.data(), blockSize);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK(Lv2Form)->ComputeStatistics("min", fastest);

} // namespace

BENCHMARK_MAIN();
