// What a block costs through Borvane5.clap beside the VST 2 library, both
// loaded as hosts load them, with the same settings, block and input; the
// run ends with the ratio of the two.
#include "bench/BenchSupport.h"
#include "bench/Vst2Reference.h"
#include "tests/clap/ClapTestHost.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    return runWithRatio(argc, argv, "ClapBlock", "CLAP");
}
