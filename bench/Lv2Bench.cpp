// The LV2 form beside the VST 2 form: both built libraries, loaded as hosts
// load them, with the golden scenario's settings, the same block and input.
// The LV2 form reads 31 control ports per block on top of the same work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/lv2/GoldenPorts.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/reliability/PluginHost.h"

namespace {

constexpr int blockSize = 512;

struct Stereo {
    std::vector<float> left, right, outLeft, outRight;
    float* in[2];
    float* out[2];

    Stereo() : left(blockSize), right(blockSize), outLeft(blockSize), outRight(blockSize)
    {
        uint32_t seed = 1;
        for (int i = 0; i < blockSize; ++i) {
            seed = seed * 1664525u + 1013904223u;
            left[i] = static_cast<float>(seed / 4294967296.0 - 0.5);
            seed = seed * 1664525u + 1013904223u;
            right[i] = static_cast<float>(seed / 4294967296.0 - 0.5);
        }
        in[0] = left.data();
        in[1] = right.data();
        out[0] = outLeft.data();
        out[1] = outRight.data();
    }
};

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void reportPerFrame(benchmark::State& state)
{
    state.counters["frame"] = benchmark::Counter(
        static_cast<double>(blockSize), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Vst2Form(benchmark::State& state)
{
    PluginLibrary library(BORVANE_VST_LIBRARY);
    Instance vst(library);
    vst.setUp(44100, blockSize);
    VstPortSide side(vst);
    for (const PortSetting& s : goldenSettings)
        side.set(s);
    Stereo io;
    for (auto _ : state) {
        vst.processReplacing(io.in, io.out, blockSize);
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
    Stereo io;
    for (auto _ : state) {
        lv2.run(io.in[0], io.in[1], io.out[0], io.out[1], blockSize);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK(Lv2Form)->ComputeStatistics("min", fastest);

} // namespace

BENCHMARK_MAIN();
