// What the benchmarks share: a block of stereo noise, the statistic that the
// shared machine disturbs least, and the time per frame.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int blockSize = 512;

struct Stereo {
    std::vector<float> left, right;
    float* channels[2];

    Stereo() : left(blockSize), right(blockSize)
    {
        uint32_t seed = 1;
        for (int i = 0; i < blockSize; ++i) {
            seed = seed * 1664525u + 1013904223u;
            left[i] = static_cast<float>(seed / 4294967296.0 - 0.5);
            seed = seed * 1664525u + 1013904223u;
            right[i] = static_cast<float>(seed / 4294967296.0 - 0.5);
        }
        channels[0] = left.data();
        channels[1] = right.data();
    }
};

// The machine is shared: the fastest of several repetitions is the figure
// least disturbed by others.
inline double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

inline void reportPerFrame(benchmark::State& state)
{
    state.counters["frame"] = benchmark::Counter(
        static_cast<double>(blockSize),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace
