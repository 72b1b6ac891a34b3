#include "equaliser/Borvane.h"

#include <emmintrin.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "equaliser/FilterHelpers.h"
#include "framework/ValueListener.h"

namespace {

// One active band's working set for the block loop: left and right run
// side by side in one register, with the same operations in the same order
// as PeakingSection::processFrame, so the results are bit for bit the same.
struct Lane {
    PeakingSection* band;
    BiquadInterpolator interpolator;
    BiquadCoeffs active;
    __m128d b0, fb1, fb2, ff1, ff2;
    __m128d s1;  // (left, right) w[n-1]
    __m128d s2;  // (left, right) w[n-2]

    void loadCoefficients()
    {
        b0 = _mm_set1_pd(active.b0);
        fb1 = _mm_set1_pd(active.feedback1);
        fb2 = _mm_set1_pd(active.feedback2);
        ff1 = _mm_set1_pd(active.feedforward1);
        ff2 = _mm_set1_pd(active.feedforward2);
    }

    __m128d filter(__m128d x)
    {
        const __m128d w = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, x), _mm_mul_pd(fb1, s1)),
                                     _mm_mul_pd(fb2, s2));
        const __m128d y = _mm_add_pd(_mm_add_pd(w, _mm_mul_pd(ff1, s1)), _mm_mul_pd(ff2, s2));
        s2 = s1;
        s1 = w;
        return y;
    }
};

constexpr double noiseScale = 1e-20;

// The noise and gain smoother of the whole plug-in, carried through a block.
struct Common {
    uint32_t noiseState;
    double smoothedGain;
    double target;
    double coefficient;
};

inline __m128d limitToFloatRange(__m128d y)
{
    // min/max keep a NaN as it is; only overflow is limited.
    const __m128d top = _mm_set1_pd(FLT_MAX);
    const __m128d bottom = _mm_set1_pd(-FLT_MAX);
    return _mm_max_pd(bottom, _mm_min_pd(top, y));
}

// Frames [begin, end) through the first N lanes. Gliding lanes step their
// coefficients every sample; the others keep theirs in registers.
template <int N, bool Gliding>
void runFrames(Lane* lanes, Common& common, const float* in0, const float* in1, float* out0,
               float* out1, int32_t begin, int32_t end)
{
    uint32_t noiseState = common.noiseState;
    double smoothedGain = common.smoothedGain;
    const double target = common.target;
    const double coefficient = common.coefficient;

    for (int32_t i = begin; i < end; ++i) {
        const double n = static_cast<double>(noiseState) * noiseScale;
        noiseState = noiseState * 1664525u + 1013904223u;

        __m128d x = _mm_add_pd(_mm_set_pd(in1[i], in0[i]), _mm_set_pd(-n, n));
        for (int b = 0; b < N; ++b) {
            Lane& lane = lanes[b];
            if (Gliding && lane.interpolator.getRemaining() > 0) {
                lane.interpolator.tick(lane.active);
                lane.loadCoefficients();
            }
            x = lane.filter(x);
        }

        smoothedGain = smoothedGain + ((target + n) - smoothedGain) * coefficient;
        const __m128d y = limitToFloatRange(_mm_mul_pd(x, _mm_set1_pd(smoothedGain)));
        const __m128 f = _mm_cvtpd_ps(y);
        _mm_store_ss(out0 + i, f);
        _mm_store_ss(out1 + i, _mm_shuffle_ps(f, f, _MM_SHUFFLE(1, 1, 1, 1)));
    }

    common.noiseState = noiseState;
    common.smoothedGain = smoothedGain;
}

template <int N>
void runBlock(Lane* lanes, Common& common, const float* in0, const float* in1, float* out0,
              float* out1, int32_t frames)
{
    int32_t done = 0;
    while (done < frames) {
        // Up to the end of the block or of the shortest running glide, so
        // that within a stretch each lane either glides throughout or rests.
        int32_t stretch = frames - done;
        bool gliding = false;
        for (int b = 0; b < N; ++b) {
            const int32_t remaining = lanes[b].interpolator.getRemaining();
            if (remaining > 0) {
                gliding = true;
                if (remaining < stretch)
                    stretch = remaining;
            }
        }
        if (gliding)
            runFrames<N, true>(lanes, common, in0, in1, out0, out1, done, done + stretch);
        else
            runFrames<N, false>(lanes, common, in0, in1, out0, out1, done, done + stretch);
        done += stretch;
    }
}

bool isFinite(const std::array<double, 4>& state)
{
    return std::isfinite(state[0]) && std::isfinite(state[1]) && std::isfinite(state[2])
        && std::isfinite(state[3]);
}

}  // namespace

Borvane::Borvane()
    : MusicPlugin("Vk3r", "Borvane5", "Kestro @ Veltrimonics", "", 2, 2, false),
      masterGain(&parameters, "masterGain", "Master gain", 1.0, 0.0, 4.0)
{
    for (int i = 0; i < numSections; ++i) {
        const std::string prefix = std::string(1, static_cast<char>('A' + i)) + ":";
        sections[i] = std::make_unique<PeakingSection>(&parameters, prefix, prefix);
        sampleRate.addValueListener(
            makeObjectListener<double>(sections[i].get(), &PeakingSection::sampleRateChanged));
    }
    sampleRate.addValueListener(makeObjectListener<double>(this, &Borvane::sampleRateChanged));
}

Borvane::~Borvane()
{
    for (auto& section : sections)
        section.reset();
}

void Borvane::sampleRateChanged(double newSampleRate)
{
    smoothingCoefficient = onePoleCoefficient(newSampleRate, 20.0);
}

void Borvane::suspend()
{
    for (auto& section : sections)
        section->reset();
}

void Borvane::process(const float* const* inputs, float* const* outputs, int32_t sampleFrames)
{
    if (sampleFrames <= 0)
        return;

    Lane lanes[numSections];
    int count = 0;
    for (auto& section : sections) {
        if (section->bypass.getValue())
            continue;
        Lane& lane = lanes[count++];
        lane.band = section.get();
        lane.interpolator = section->interpolator;
        lane.active = section->active;
        lane.loadCoefficients();
        lane.s1 = _mm_set_pd(section->state[3], section->state[1]);
        lane.s2 = _mm_set_pd(section->state[2], section->state[0]);
    }

    Common common{noiseState, smoothedGain, masterGain.getValue(), smoothingCoefficient};
    const float* in0 = inputs[0];
    const float* in1 = inputs[1];
    float* out0 = outputs[0];
    float* out1 = outputs[1];
    switch (count) {
    case 0: runBlock<0>(lanes, common, in0, in1, out0, out1, sampleFrames); break;
    case 1: runBlock<1>(lanes, common, in0, in1, out0, out1, sampleFrames); break;
    case 2: runBlock<2>(lanes, common, in0, in1, out0, out1, sampleFrames); break;
    case 3: runBlock<3>(lanes, common, in0, in1, out0, out1, sampleFrames); break;
    case 4: runBlock<4>(lanes, common, in0, in1, out0, out1, sampleFrames); break;
    default: runBlock<5>(lanes, common, in0, in1, out0, out1, sampleFrames); break;
    }
    noiseState = common.noiseState;
    smoothedGain = common.smoothedGain;

    for (int b = 0; b < count; ++b) {
        Lane& lane = lanes[b];
        PeakingSection& band = *lane.band;
        band.interpolator = lane.interpolator;
        band.active = lane.active;
        _mm_storel_pd(&band.state[1], lane.s1);
        _mm_storeh_pd(&band.state[3], lane.s1);
        _mm_storel_pd(&band.state[0], lane.s2);
        _mm_storeh_pd(&band.state[2], lane.s2);
    }

    // Non-finite input leaves a band's history non-finite for good: clear it,
    // so that finite input gives finite output again from the next block.
    for (auto& section : sections) {
        if (!isFinite(section->state))
            section->state = {0.0, 0.0, 0.0, 0.0};
    }
    if (!std::isfinite(smoothedGain))
        smoothedGain = 0.0;
}
