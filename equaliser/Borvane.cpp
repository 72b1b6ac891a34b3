#include "equaliser/Borvane.h"

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "equaliser/FilterHelpers.h"
#include "framework/ValueListener.h"

namespace {

// The noise offset of the generator's present state; advances the state.
inline double nextNoise(uint32_t& state)
{
    const double n = static_cast<double>(state) * 1e-20;
    state = state * 1664525u + 1013904223u;
    return n;
}

// Input sample i with the offset, +n on the left and -n on the right.
inline __m128d offsetInput(const float* in0, const float* in1, int32_t i, double n)
{
    return _mm_add_pd(_mm_set_pd(in1[i], in0[i]), _mm_set_pd(-n, n));
}

inline __m128d broadcast(float x) { return _mm_set1_pd(static_cast<double>(x)); }

// Coefficients widened to double and broadcast to both channels.
struct Wide {
    __m128d b0, fb1, fb2, ff1, ff2;
};

inline Wide widen(const BiquadCoeffs& c)
{
    return {broadcast(c.b0), broadcast(c.feedback1), broadcast(c.feedback2),
            broadcast(c.feedforward1), broadcast(c.feedforward2)};
}

// One direct-form II step for left and right side by side, with the same
// operations in the same order as PeakingSection::processFrame, so that the
// results are bit for bit the same.
inline __m128d filter(const Wide& c, __m128d x, __m128d& s1, __m128d& s2)
{
    const __m128d w = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c.b0, x), _mm_mul_pd(c.fb1, s1)),
                                 _mm_mul_pd(c.fb2, s2));
    const __m128d y = _mm_add_pd(_mm_add_pd(w, _mm_mul_pd(c.ff1, s1)), _mm_mul_pd(c.ff2, s2));
    s2 = s1;
    s1 = w;
    return y;
}

// A glide in registers, each pattern twice so that every coefficient comes
// out already broadcast to both channels: qa = (q1, q1, q3, q3), qb = (q2,
// q2, q4, q4), qc = (q0, q0). move() or land(), then widenInto(), is
// BiquadInterpolator::tick with the same arithmetic on the same values.
struct Glide {
    __m128i qa, qb, qc, da, db, dc, goalA, goalB, goalC;
    int32_t remaining;

    static void spread(const int32_t* p, __m128i& a, __m128i& b, __m128i& c)
    {
        a = _mm_set_epi32(p[3], p[3], p[1], p[1]);
        b = _mm_set_epi32(p[4], p[4], p[2], p[2]);
        c = _mm_set_epi32(p[0], p[0], p[0], p[0]);
    }

    void load(const BiquadInterpolator& g)
    {
        spread(g.getCurrent(), qa, qb, qc);
        spread(g.getIncrement(), da, db, dc);
        spread(g.getGoal(), goalA, goalB, goalC);
        remaining = g.getRemaining();
    }

    void move()
    {
        qa = _mm_add_epi32(qa, da);
        qb = _mm_add_epi32(qb, db);
        qc = _mm_add_epi32(qc, dc);
    }

    void land()
    {
        qa = goalA;
        qb = goalB;
        qc = goalC;
    }

    // The coefficients at the present position, widened and broadcast.
    void widenInto(Wide& c) const
    {
        const __m128 fa = _mm_castsi128_ps(qa);
        const __m128 fb = _mm_castsi128_ps(qb);
        const __m128d q1 = _mm_cvtps_pd(fa);
        const __m128d q3 = _mm_cvtps_pd(_mm_movehl_ps(fa, fa));
        const __m128d q2 = _mm_cvtps_pd(fb);
        const __m128d q4 = _mm_cvtps_pd(_mm_movehl_ps(fb, fb));
        const __m128d k = _mm_set1_pd(BiquadInterpolator::k);
        const __m128d twoK = _mm_set1_pd(BiquadInterpolator::twoK);
        c.b0 = _mm_cvtps_pd(_mm_castsi128_ps(qc));
        c.fb2 = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_sub_pd(q1, k)));
        c.fb1 = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_sub_pd(_mm_sub_pd(twoK, q2), q1)));
        c.ff2 = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_sub_pd(k, q3)));
        c.ff1 = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_sub_pd(_mm_add_pd(q3, q4), twoK)));
    }
};

// Moves the interpolator on by the steps taken in registers; skip does the
// same integer arithmetic, and the last step of a glide is left to tick.
void advance(BiquadInterpolator& g, BiquadCoeffs& active, int32_t steps)
{
    if (steps <= 0)
        return;
    if (steps == g.getRemaining()) {
        g.skip(steps - 1);
        g.tick(active);
    } else {
        g.skip(steps);
        BiquadInterpolator::fromPatterns(g.getCurrent(), active);
    }
}

// Output: the smoothed gain applied, limited to the finite float range (a
// NaN stays a NaN), rounded to float.
inline void store(__m128d y, float* out0, float* out1)
{
    y = _mm_max_pd(_mm_set1_pd(-FLT_MAX), _mm_min_pd(_mm_set1_pd(FLT_MAX), y));
    const __m128 f = _mm_cvtpd_ps(y);
    _mm_store_ss(out0, f);
    _mm_store_ss(out1, _mm_shuffle_ps(f, f, _MM_SHUFFLE(1, 1, 1, 1)));
}

bool isFinite(const std::array<double, 4>& state)
{
    return std::isfinite(state[0]) && std::isfinite(state[1]) && std::isfinite(state[2])
        && std::isfinite(state[3]);
}

}  // namespace

// A non-bypassed band and its history in registers for one block.
struct Borvane::Lane {
    PeakingSection* band;
    __m128d s1;  // (left, right) w[n-1]
    __m128d s2;  // (left, right) w[n-2]
};

// Every band at rest: the prepared input runs through a pipeline. In step t band b filters
// sample t - b, taking what band b - 1 produced in step t - 1, so the bands'
// recursions are independent within a step and the processor overlaps them,
// while every value sees the same operations in the same order as sample by
// sample.
template <int N>
void Borvane::runAtRest(Lane* lanes, Smoother& smoother, const double* x, const double* noise,
                        float* out0, float* out1, int32_t frames)
{
    static_assert(N >= 1, "at least one band");
    constexpr int depth = N - 1;
    Wide c[N];
    __m128d s1[N], s2[N];
    __m128d carry[N + 1];  // carry[b]: band b's output from the previous step
    for (int b = 0; b < N; ++b) {
        c[b] = widen(lanes[b].band->active);
        s1[b] = lanes[b].s1;
        s2[b] = lanes[b].s2;
        carry[b] = _mm_setzero_pd();
    }
    Smoother local = smoother;  // in registers for the loop

    // Band b on sample t - b; the last band's result goes out. Forced inline:
    // the step loop below must become straight code.
    auto band = [&](int b, int32_t t) __attribute__((always_inline)) {
        const __m128d in = b == 0 ? _mm_loadu_pd(x + 2 * t) : carry[b - 1];
        const __m128d y = filter(c[b], in, s1[b], s2[b]);
        if (b == N - 1) {
            const int32_t i = t - depth;
            store(_mm_mul_pd(y, _mm_set1_pd(local.next(noise[i]))), out0 + i, out1 + i);
        } else {
            carry[b] = y;
        }
    };
    // Last band first, so that each band reads the previous step's carry.
    auto partialStep = [&](int32_t t) {
        for (int b = N - 1; b >= 0; --b) {
            if (t - b >= 0 && t - b < frames)
                band(b, t);
        }
    };

    const int32_t end = frames + depth;
    int32_t t = 0;
    for (; t < depth && t < end; ++t)
        partialStep(t);
    for (; t < frames; ++t) {
#pragma GCC unroll 5
        for (int b = N - 1; b >= 0; --b)
            band(b, t);
    }
    for (; t < end; ++t)
        partialStep(t);

    for (int b = 0; b < N; ++b) {
        lanes[b].s1 = s1[b];
        lanes[b].s2 = s2[b];
    }
    smoother = local;
}

// The input with the noise offset, and the offsets themselves, for up to
// scratchFrames frames.
void Borvane::prepareInput(Smoother& smoother, const float* in0, const float* in1,
                           int32_t frames)
{
    uint32_t state = smoother.noiseState;
    for (int32_t i = 0; i < frames; ++i) {
        const double n = nextNoise(state);
        noiseScratch[i] = n;
        _mm_storeu_pd(scratch + 2 * i, offsetInput(in0, in1, i, n));
    }
    smoother.noiseState = state;
}

// Some band glides: the block runs band by band through the scratch buffer.
// A band's recursion then waits only on itself, and its glide work fills
// the time. Each value sees the same operations in the same order as sample
// by sample.
void Borvane::runGliding(Lane* lanes, int count, Smoother& smoother, float* out0, float* out1,
                         int32_t frames)
{
    double* const x = scratch;
    for (int b = 0; b < count; ++b) {
        Lane& lane = lanes[b];
        BiquadInterpolator& interpolator = lane.band->interpolator;
        Glide glide;
        glide.load(interpolator);
        Wide c = widen(lane.band->active);
        __m128d s1 = lane.s1, s2 = lane.s2;
        const int32_t gliding = std::min(glide.remaining, frames);
        // All but a glide's last step move by the increments.
        const int32_t moving = gliding < glide.remaining ? gliding : gliding - 1;
        int32_t i = 0;
        for (; i < moving; ++i) {
            glide.move();
            glide.widenInto(c);
            _mm_storeu_pd(x + 2 * i, filter(c, _mm_loadu_pd(x + 2 * i), s1, s2));
        }
        if (i < gliding) {
            glide.land();
            glide.widenInto(c);
            _mm_storeu_pd(x + 2 * i, filter(c, _mm_loadu_pd(x + 2 * i), s1, s2));
            ++i;
        }
        for (; i < frames; ++i)
            _mm_storeu_pd(x + 2 * i, filter(c, _mm_loadu_pd(x + 2 * i), s1, s2));
        advance(interpolator, lane.band->active, gliding);
        lane.s1 = s1;
        lane.s2 = s2;
    }

    Smoother local = smoother;
    for (int32_t i = 0; i < frames; ++i) {
        const double gain = local.next(noiseScratch[i]);
        store(_mm_mul_pd(_mm_loadu_pd(x + 2 * i), _mm_set1_pd(gain)), out0 + i, out1 + i);
    }
    smoother = local;
}

// Every band bypassed: the noise offset and the gain only.
void Borvane::runWithoutBands(Smoother& smoother, const float* in0, const float* in1, float* out0,
                              float* out1, int32_t frames)
{
    Smoother local = smoother;
    for (int32_t i = 0; i < frames; ++i) {
        const double n = nextNoise(local.noiseState);
        const __m128d x = offsetInput(in0, in1, i, n);
        store(_mm_mul_pd(x, _mm_set1_pd(local.next(n))), out0 + i, out1 + i);
    }
    smoother = local;
}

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

Borvane::~Borvane() = default;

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
        lane.s1 = _mm_set_pd(section->state[3], section->state[1]);
        lane.s2 = _mm_set_pd(section->state[2], section->state[0]);
    }

    Smoother smoother{noiseState, smoothedGain, masterGain.getValue(), smoothingCoefficient};
    const float* in0 = inputs[0];
    const float* in1 = inputs[1];
    float* out0 = outputs[0];
    float* out1 = outputs[1];
    using Run = void (*)(Lane*, Smoother&, const double*, const double*, float*, float*,
                         int32_t);
    static constexpr Run atRest[] = {runAtRest<1>, runAtRest<2>, runAtRest<3>, runAtRest<4>,
                                     runAtRest<5>};
    if (count == 0) {
        runWithoutBands(smoother, in0, in1, out0, out1, sampleFrames);
    } else {
        for (int32_t done = 0; done < sampleFrames;) {
            const int32_t frames = std::min(scratchFrames, sampleFrames - done);
            prepareInput(smoother, in0 + done, in1 + done, frames);
            bool gliding = false;
            for (int b = 0; b < count; ++b)
                gliding = gliding || lanes[b].band->interpolator.getRemaining() > 0;
            if (gliding)
                runGliding(lanes, count, smoother, out0 + done, out1 + done, frames);
            else
                atRest[count - 1](lanes, smoother, scratch, noiseScratch, out0 + done,
                                  out1 + done, frames);
            done += frames;
        }
    }
    noiseState = smoother.noiseState;
    smoothedGain = smoother.gain;

    for (int b = 0; b < count; ++b) {
        std::array<double, 4>& state = lanes[b].band->state;
        _mm_storel_pd(&state[1], lanes[b].s1);
        _mm_storeh_pd(&state[3], lanes[b].s1);
        _mm_storel_pd(&state[0], lanes[b].s2);
        _mm_storeh_pd(&state[2], lanes[b].s2);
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
