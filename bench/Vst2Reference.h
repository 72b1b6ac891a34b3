// The reference of the format benchmarks: a block through the VST 2 library
// as hosts load it, with settings in which every band boosts or cuts, and a
// run that ends with the ratio of another format's block cost to it.
#pragma once

#include "bench/BenchSupport.h"
#include "tests/reliability/PluginHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// As normalised values for the VST 2 form; other forms take the same values
// or read the texts the VST 2 form shows for them.
const std::vector<std::pair<int, float>> settings = {{1, 0.1f},  {2, 0.8f},  {7, 0.3f},  {8, 0.25f}, {13, 0.5f},
                                                     {14, 0.8f}, {19, 0.7f}, {20, 0.25f}, {25, 0.9f}, {26, 0.8f}};

void Vst2Block(benchmark::State& state)
{
    PluginLibrary library(BORVANE_VST2_PATH);
    Instance vst(library);
    vst.setUp(48000, blockSize);
    for (const auto& [index, value] : settings)
        vst.setParameter(index, value);
    Stereo in, out;
    for (auto _ : state) {
        vst.processReplacing(in.channels, out.channels, blockSize);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK(Vst2Block)->Repetitions(5)->ComputeStatistics("min", fastest);

// Keeps each benchmark's fastest repetition for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
                fastestTime[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> fastestTime;
};

// Runs the benchmarks, then prints the named one's cost over Vst2Block's.
int runWithRatio(int argc, char** argv, const char* benchmarkName, const char* formatName)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto vst = reporter.fastestTime.find("Vst2Block");
    const auto other = reporter.fastestTime.find(benchmarkName);
    if (vst != reporter.fastestTime.end() && other != reporter.fastestTime.end() && vst->second > 0)
        std::printf("%s / VST 2 block cost (%d frames, fastest of the repetitions): %.3f\n", formatName, blockSize,
                    other->second / vst->second);
    return 0;
}

} // namespace
