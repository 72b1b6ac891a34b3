// Speed of the equaliser against a plain five-section kernel measured in the
// same run: the kernel is the yardstick for the machine.

#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "equaliser/BiquadCoeffs.h"
#include "equaliser/Borvane.h"
#include "equaliser/FilterHelpers.h"
#include "tests/equaliser/GoldenScenario.h"
#include "bench/BenchSupport.h"

namespace {

using Type = BiquadCoeffs::PeakingType;

// Five cascaded direct-form II sections, double-precision state, fixed
// coefficients, left and right together in one register; nothing else.
void ReferenceKernel(benchmark::State& state)
{
    Stereo in, out;
    __m128d c[5][5];
    for (int b = 0; b < 5; ++b) {
        BiquadCoeffs k;
        // The five centres are 0.01, 0.06, 0.11, 0.16 and 0.21. Each coefficient is copied into
        // both halves of a register, so one multiplication serves left and right.
        k.setPeaking(0.01 + 0.05 * b, 1.0, 2.0, Type::KestroB);
        c[b][0] = _mm_set1_pd(k.b0);
        c[b][1] = _mm_set1_pd(k.feedback1);
        c[b][2] = _mm_set1_pd(k.feedback2);
        c[b][3] = _mm_set1_pd(k.feedforward1);
        c[b][4] = _mm_set1_pd(k.feedforward2);
    }
    // Set up outside the timed loop, so the filters run on from block to block.
    __m128d s1[5], s2[5];
    for (int b = 0; b < 5; ++b)
        s1[b] = s2[b] = _mm_setzero_pd();
    for (auto _ : state) {
        for (int i = 0; i < blockSize; ++i) {
            // _mm_set_pd takes the high half first: right goes high and left low, which is the
            // order the two stores below rely on.
            __m128d x = _mm_set_pd(in.right[i], in.left[i]);
            for (int b = 0; b < 5; ++b) {
                // The feedback terms are added, so the coefficients must already carry their sign.
                // b0 scales the input here, before the state, so the feedforward terms below act
                // on values that include it.
                const __m128d w = _mm_add_pd(
                    _mm_add_pd(_mm_mul_pd(c[b][0], x), _mm_mul_pd(c[b][1], s1[b])),
                    _mm_mul_pd(c[b][2], s2[b]));
                x = _mm_add_pd(_mm_add_pd(w, _mm_mul_pd(c[b][3], s1[b])),
                               _mm_mul_pd(c[b][4], s2[b]));
                // s2 must take the old s1 before w replaces it; in the other order both would hold
                // the newest value.
                s2[b] = s1[b];
                s1[b] = w;
            }
            const __m128 f = _mm_cvtpd_ps(x);
            _mm_store_ss(&out.left[i], f);
            _mm_store_ss(&out.right[i], _mm_shuffle_ps(f, f, _MM_SHUFFLE(1, 1, 1, 1)));
        }
        // Letting the buffer's address escape makes ClobberMemory count as a reader of it, so the
        // compiler cannot drop the stores.
        benchmark::DoNotOptimize(out.left.data());
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
// No repetition count is set here, so the "min" row needs one from the command line, with
// --benchmark_repetitions.
BENCHMARK(ReferenceKernel)->ComputeStatistics("min", fastest);

// process runs the SSE2 loop on x86; processScalar is the portable loop
// that other processors run.
using Path = void (Borvane::*)(const float* const*, float* const*, int32_t);

void BorvaneAtRest(benchmark::State& state, Path path)
{
    Borvane p;
    setAllBands(p);
    Stereo in, out;
    // 200 blocks, 102400 frames, are run untimed so that the glides started by setAllBands can end
    // first.
    for (int i = 0; i < 200; ++i)
        (p.*path)(in.channels, out.channels, blockSize);
    for (auto _ : state) {
        (p.*path)(in.channels, out.channels, blockSize);
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK_CAPTURE(BorvaneAtRest, process, &Borvane::process)->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(BorvaneAtRest, scalar, &Borvane::processScalar)
    ->ComputeStatistics("min", fastest);

// Every band glides throughout; only process is timed, not the redesigns
// that restart the glides.
void BorvaneGliding(benchmark::State& state, Path path)
{
    Borvane p;
    setAllBands(p);
    Stereo in, out;
    int flip = 0;
    for (auto _ : state) {
        // Restarts the glides when the first band has less than a block left, so they do not run
        // out inside a timed call. All bands are set together, so the first stands for the rest.
        if (p.getSection(0).getInterpolator().getRemaining() < blockSize) {
            // The gain alternates between 4.0 and 0.25, starting with 4.0, so each restart is a
            // real change.
            flip ^= 1;
            for (int b = 0; b < Borvane::numSections; ++b)
                p.getSection(b).peakingGain.setValue(flip ? 4.0 : 0.25);
        }
        const auto start = std::chrono::steady_clock::now();
        (p.*path)(in.channels, out.channels, blockSize);
        const auto end = std::chrono::steady_clock::now();
        benchmark::ClobberMemory();
        // Takes effect through UseManualTime in the registrations below, which makes this the time
        // that is reported.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    reportPerFrame(state);
}
BENCHMARK_CAPTURE(BorvaneGliding, process, &Borvane::process)
    ->UseManualTime()
    ->ComputeStatistics("min", fastest);
BENCHMARK_CAPTURE(BorvaneGliding, scalar, &Borvane::processScalar)
    ->UseManualTime()
    ->ComputeStatistics("min", fastest);

// The same work written out per sample through the bands' processFrame.
void PerSampleEqualiser(benchmark::State& state)
{
    Borvane p;
    setAllBands(p);
    Stereo in, out;
    for (int i = 0; i < 200; ++i)
        p.process(in.channels, out.channels, blockSize);
    uint32_t noise = 0;
    double gain = 1.0;
    const double k = p.getSmoothingCoefficient(), target = p.masterGain.getValue();
    for (auto _ : state) {
        for (int i = 0; i < blockSize; ++i) {
            // At most about 4.3e-11, since noise is below 2^32. It is added on the left,
            // subtracted on the right and also moves the gain's target.
            const double n = noise * 1e-20;
            noise = noise * 1664525u + 1013904223u;
            double l = in.left[i] + n, r = in.right[i] - n;
            for (int b = 0; b < Borvane::numSections; ++b)
                p.getSection(b).processFrame(l, r);
            // One-pole smoothing: each sample closes the fraction k of the distance to the target.
            gain = gain + ((target + n) - gain) * k;
            out.left[i] = static_cast<float>(l * gain);
            out.right[i] = static_cast<float>(r * gain);
        }
        benchmark::ClobberMemory();
    }
    reportPerFrame(state);
}
BENCHMARK(PerSampleEqualiser)->ComputeStatistics("min", fastest);

void SetPeaking(benchmark::State& state)
{
    const Type type = static_cast<Type>(state.range(0));
    const double octaves = octavesFromQ(1.3);
    BiquadCoeffs c;
    double f = 0.01;
    for (auto _ : state) {
        c.setPeaking(f, octaves, 2.5, type);
        benchmark::DoNotOptimize(c);
        // The centre rises by 1% per design and starts again after about 371 steps, so the time is
        // an average over the range and no two successive designs are equal.
        f = f < 0.4 ? f * 1.01 : 0.01;
    }
}
// The arguments 0, 1 and 2 are cast to PeakingType, giving one result per type.
BENCHMARK(SetPeaking)->ComputeStatistics("min", fastest)->Arg(0)->Arg(1)->Arg(2)->ArgName("type");

}  // namespace

BENCHMARK_MAIN();
