// What a block costs through Borvane5.clap beside the VST 2 library, both
// loaded as hosts load them, with the same settings, block and input; the
// run ends with the ratio of the two.
#include "bench/BenchSupport.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/reliability/PluginHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every band boosting or cutting, as normalised values for the VST 2 form;
// the CLAP form reads the texts the VST 2 form shows for them.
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

void ClapBlock(benchmark::State& state)
{
    ClapLibrary library(BORVANE_CLAP_PATH);
    ClapFactory factory(library);
    TestHost host;
    ClapInstance clap(factory.get(), host);
    clap.activate(48000, 1, blockSize);
    clap.start();
    {
        PluginLibrary vstLibrary(BORVANE_VST2_PATH);
        Instance vst(vstLibrary);
        EventList events;
        for (const auto& [index, value] : settings) {
            vst.setParameter(index, value);
            const std::string text = vst.parameterText(effGetParamDisplay, index);
            double hostValue = 0;
            clap.params->text_to_value(clap.plugin(), static_cast<clap_id>(index), text.c_str(), &hostValue);
            events.addParamValue(0, static_cast<clap_id>(index), hostValue);
        }
        StereoBlock first(blockSize);
        clap.process(first, &events);
    }
    const Stereo in;
    StereoBlock block(blockSize);
    block.left = in.left;
    block.right = in.right;
    for (auto _ : state) {
        clap.process(block);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK(ClapBlock)->Repetitions(5)->ComputeStatistics("min", fastest);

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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto vst = reporter.fastestTime.find("Vst2Block");
    const auto clap = reporter.fastestTime.find("ClapBlock");
    if (vst != reporter.fastestTime.end() && clap != reporter.fastestTime.end() && vst->second > 0)
        std::printf("CLAP / VST 2 block cost (%d frames, fastest of the repetitions): %.3f\n", blockSize,
                    clap->second / vst->second);
    return 0;
}
