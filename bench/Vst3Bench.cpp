// What a block costs through Borvane5.vst3 beside the VST 2 library, both
// loaded as hosts load them, with the same settings, block and input; the
// run ends with the ratio of the two.
#include "bench/BenchSupport.h"
#include "bench/Vst2Reference.h"
#include "tests/vst3/Vst3Host.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void Vst3Block(benchmark::State& state)
{
    Vst3Module module(BORVANE_VST3_BUNDLE);
    vst3::PClassInfo info{};
    module.factory()->getClassInfo(0, &info);
    vst3::Uid classId{0, 0, 0, 0};
    std::memcpy(classId.bytes.data(), info.cid, 16);
    Vst3Instance vst3(module, classId);
    vst3.setUp(48000, blockSize);
    Stereo in, out;
    // The settings arrive as a host sends them: in the first block's queues.
    ParamChanges changes;
    for (const auto& [index, value] : settings)
        changes.add(static_cast<vst3::ParamID>(index), 0, value);
    processBlock(vst3.processor, in.channels, out.channels, blockSize, &changes);
    for (auto _ : state) {
        processBlock(vst3.processor, in.channels, out.channels, blockSize);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK(Vst3Block)->Repetitions(5)->ComputeStatistics("min", fastest);

} // namespace

int main(int argc, char** argv)
{
    return runWithRatio(argc, argv, "Vst3Block", "VST 3");
}
