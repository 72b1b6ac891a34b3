// What silence after a loud passage and denormal-range input cost next to
// plain noise: the equaliser's noise offset should keep its filters out of
// the denormal range, so all three cost the same per frame.
#include "equaliser/Borvane.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int blockSize = 512;
constexpr double sampleRate = 48000;

// Deterministic noise in [-amplitude, amplitude).
void fillNoise(std::vector<float>& buffer, uint32_t& state, float amplitude)
{
    for (float& x : buffer) {
        state = state * 1664525u + 1013904223u;
        x = amplitude * static_cast<float>(static_cast<int32_t>(state) * (1.0 / 2147483648.0));
    }
}

class Rig {
public:
    Rig() : in(2, std::vector<float>(blockSize)), out(2, std::vector<float>(blockSize))
    {
        plugin.getSampleRate().setValue(sampleRate);
        // Every band active, boosting and cutting across the spectrum.
        ParameterList& list = plugin.getParameters();
        for (int band = 0; band < Borvane::numSections; ++band) {
            list.setNormalized(1 + band * 6, 0.1f + 0.2f * static_cast<float>(band)); // centre
            list.setNormalized(2 + band * 6, band % 2 ? 0.25f : 0.8f);                // gain
            list.setNormalized(3 + band * 6, 0.6f);                                    // Q
        }
        inputs = {in[0].data(), in[1].data()};
        outputs = {out[0].data(), out[1].data()};
    }

    void process() { plugin.process(inputs.data(), outputs.data(), blockSize); }

    void noise(float amplitude)
    {
        fillNoise(in[0], noiseState, amplitude);
        fillNoise(in[1], noiseState, amplitude);
    }
    void fill(float a, float b)
    {
        for (auto& channel : in)
            for (int i = 0; i < blockSize; ++i)
                channel[static_cast<size_t>(i)] = i % 2 ? a : b;
    }
    // A quarter of a second of loud noise, then the input goes silent.
    void loudPassage()
    {
        for (int n = 0; n < static_cast<int>(sampleRate / 4) / blockSize; ++n) {
            noise(1.0f);
            process();
        }
        fill(0, 0);
    }

private:
    Borvane plugin;
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
    uint32_t noiseState = 1;
};

void reportPerFrame(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * blockSize);
    // Seconds per frame, shown with its SI prefix (n for nanoseconds).
    state.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Noise(benchmark::State& state)
{
    Rig rig;
    rig.noise(0.5f);
    for (auto _ : state) {
        rig.process();
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK(BM_Noise);

// Silence over the whole decay of the filters: after every two seconds of
// it, another loud passage (not timed).
void BM_SilenceAfterLoudPassage(benchmark::State& state)
{
    Rig rig;
    rig.loudPassage();
    const int decayBlocks = static_cast<int>(2 * sampleRate) / blockSize;
    int blocks = 0;
    for (auto _ : state) {
        rig.process();
        benchmark::ClobberMemory();
        if (++blocks == decayBlocks) {
            state.PauseTiming();
            rig.loudPassage();
            blocks = 0;
            state.ResumeTiming();
        }
    }
    reportPerFrame(state);
}
BENCHMARK(BM_SilenceAfterLoudPassage);

void BM_DenormalInput(benchmark::State& state)
{
    Rig rig;
    rig.fill(1e-40f, -3e-39f);
    for (auto _ : state) {
        rig.process();
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK(BM_DenormalInput);

} // namespace

BENCHMARK_MAIN();
