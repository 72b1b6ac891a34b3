#include "equaliser/Borvane.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "equaliser/BandKernel.h"
#include "equaliser/FilterHelpers.h"
#include "equaliser/Lanes.h"
#include "framework/ValueListener.h"

// The block loop is written once over a lane type (Lanes.h) and runs the
// bands' own kernel arithmetic (BandKernel.h), so the SSE2 loop, the scalar
// loop and PeakingSection::processFrame agree bit for bit.

namespace {

template <class L>
using Pair = typename L::Pair;
template <class L>
using Wide = WideCoeffs<typename L::Pair>;

// Blocks go through the bands in pieces of up to scratchFrames frames.
constexpr int32_t scratchFrames = 256;

// The noise offset of the generator's present state; advances the state.
inline double nextNoise(uint32_t& state)
{
    const double n = static_cast<double>(state) * 1e-20;
    state = state * 1664525u + 1013904223u;
    return n;
}

// The noise generator and the gain smoother, carried through a block.
struct Smoother {
    uint32_t noiseState;
    double gain;
    double target;
    double coefficient;

    // The gain for a sample whose noise offset is n.
    double next(double n)
    {
        gain = gain + ((target + n) - gain) * coefficient;
        return gain;
    }
};


// Coefficients widened and broadcast to both channels.
template <class L>
Wide<L> broadcast(const BiquadCoeffs& c)
{
    return {Pair<L>(static_cast<double>(c.b0)), Pair<L>(static_cast<double>(c.feedback1)),
            Pair<L>(static_cast<double>(c.feedback2)), Pair<L>(static_cast<double>(c.feedforward1)),
            Pair<L>(static_cast<double>(c.feedforward2))};
}

// One lane of every coefficient, broadcast to both.
template <class L, Pair<L> (*dup)(Pair<L>)>
Wide<L> spread(const Wide<L>& c)
{
    return {dup(c.b0), dup(c.feedback1), dup(c.feedback2), dup(c.feedforward1),
            dup(c.feedforward2)};
}

template <int phase>
using Phase = std::integral_constant<int, phase>;

// A band's coefficients that stay put through a piece of a block.
template <class L>
struct Fixed {
    Wide<L> c;

    const Wide<L>& single(int32_t) const { return c; }
    void begin(int32_t) {}
    template <int phase>
    const Wide<L>& next(Phase<phase>) const { return c; }
};

// A band's glide through a piece of a block: before frame i its patterns
// stand at start + i * step (step: the glide's increments, or the way to its
// landing for a glide's last step). The coefficients are the
// BiquadInterpolator's at each position, two frames to a register and four
// frames to a pattern step where the block loop runs at full speed.
template <class L>
struct Gliding {
    using Quad = typename L::Quad;
    uint32_t start[5];
    uint32_t step[5];
    Quad q[5];    // the patterns of the next four frames
    Wide<L> two;  // the coefficients of two of them, a frame per lane

    void setup(const BiquadInterpolator& glide, const uint32_t* by)
    {
        std::memcpy(start, glide.getCurrent(), sizeof start);
        std::memcpy(step, by, sizeof step);
    }
    Wide<L> single(int32_t i) const
    {
        uint32_t p[5];
        const auto n = static_cast<uint32_t>(i + 1);
        for (int j = 0; j < 5; ++j)
            p[j] = start[j] + n * step[j];
        BiquadCoeffs c;
        BiquadInterpolator::fromPatterns(p, c);
        return broadcast<L>(c);
    }
    // Frames i, i + 1, ... follow through next.
    void begin(int32_t i)
    {
        const auto n = static_cast<uint32_t>(i + 1);
        for (int j = 0; j < 5; ++j) {
            const uint32_t p = start[j] + n * step[j];
            q[j] = L::quad(p, p + step[j], p + 2 * step[j], p + 3 * step[j]);
        }
    }
    // Phases 0 to 3 in turn, a frame each.
    template <int phase>
    Wide<L> next(Phase<phase>)
    {
        if (phase == 0)
            two = BiquadInterpolator::coefficientsAt(L::widenLow(q[0]), L::widenLow(q[1]),
                                                     L::widenLow(q[2]), L::widenLow(q[3]),
                                                     L::widenLow(q[4]));
        if (phase == 2) {
            two = BiquadInterpolator::coefficientsAt(L::widenHigh(q[0]), L::widenHigh(q[1]),
                                                     L::widenHigh(q[2]), L::widenHigh(q[3]),
                                                     L::widenHigh(q[4]));
            for (int j = 0; j < 5; ++j) {
                const uint32_t by = 4 * step[j];
                q[j] = L::add(q[j], L::quad(by, by, by, by));
            }
        }
        return phase % 2 == 0 ? spread<L, L::dupLow>(two) : spread<L, L::dupHigh>(two);
    }
};

// A non-bypassed band, its history in registers for one block and its glide
// through the present piece of it.
template <class L>
struct Lane {
    BandKernel* kernel;
    Pair<L> s1;  // (left, right) w[n-1]
    Pair<L> s2;  // (left, right) w[n-2]
    Gliding<L> gliding;
};

// Output: the smoothed gain applied, limited to the finite float range (a
// NaN stays a NaN), rounded to float.
template <class L>
inline void store(Pair<L> y, float* out0, float* out1)
{
    L::storeFloats(out0, out1, L::clamp(y, FLT_MAX));
}

// The bands in a pipeline over prepared input x: in step t band b filters
// frame t - b, taking what band b - 1 produced in step t - 1, so the bands'
// recursions are independent within a step and the processor overlaps them,
// while every value sees the same operations in the same order as frame by
// frame. The last run of bands applies the gain and writes the output; an
// earlier one leaves its result in x for the next.
template <class L, int N, class Source, bool last>
void pipeline(Lane<L>* lanes, const Source* sources, Smoother& smoother, double* x,
              const double* noise, float* out0, float* out1, int32_t frames)
{
    static_assert(N >= 1, "at least one band");
    constexpr int depth = N - 1;
    Source src[N];  // copies: the pipeline moves their glides on
    Pair<L> s1[N], s2[N];
    Pair<L> carry[N];  // carry[b]: band b's output from the previous step
    for (int b = 0; b < N; ++b) {
        src[b] = sources[b];
        s1[b] = lanes[b].s1;
        s2[b] = lanes[b].s2;
        carry[b] = Pair<L>(0.0);
    }
    Smoother local = smoother;  // in registers for the loop

    // Band b on frame t - b with coefficients c; the last band's result
    // goes out. Forced inline: the step loop below must become straight code.
    auto band = [&](int b, int32_t t, const Wide<L>& c) __attribute__((always_inline)) {
        const int32_t i = t - b;
        const Pair<L> in = b == 0 ? L::load(x + 2 * t) : carry[b - 1];
        const Pair<L> y = BandKernel::filter(c, in, s1[b], s2[b]);
        if (b == N - 1 && !last)
            L::store(x + 2 * i, y);
        else if (b == N - 1)
            store<L>(y * Pair<L>(local.next(noise[i])), out0 + i, out1 + i);
        else
            carry[b] = y;
    };
    // Last band first, so that each band reads the previous step's carry.
    auto partialStep = [&](int32_t t) {
        for (int b = N - 1; b >= 0; --b) {
            if (t - b >= 0 && t - b < frames)
                band(b, t, src[b].single(t - b));
        }
    };
    auto fullStep = [&](auto phase, int32_t t) __attribute__((always_inline)) {
#pragma GCC unroll 5
        for (int b = N - 1; b >= 0; --b)
            band(b, t, src[b].next(phase));
    };

    const int32_t end = frames + depth;
    int32_t t = 0;
    for (; t < depth && t < end; ++t)
        partialStep(t);
    for (int b = 0; b < N; ++b)
        src[b].begin(t - b);
    for (; t + 3 < frames; t += 4) {
        fullStep(Phase<0>(), t);
        fullStep(Phase<1>(), t + 1);
        fullStep(Phase<2>(), t + 2);
        fullStep(Phase<3>(), t + 3);
    }
    for (; t < end; ++t)
        partialStep(t);

    for (int b = 0; b < N; ++b) {
        lanes[b].s1 = s1[b];
        lanes[b].s2 = s2[b];
    }
    smoother = local;
}

template <class L, class Source, bool last>
void runPipeline(int count, Lane<L>* lanes, const Source* sources, Smoother& smoother, double* x,
                 const double* noise, float* out0, float* out1, int32_t frames)
{
    constexpr auto one = pipeline<L, 1, Source, last>;
    constexpr auto two = pipeline<L, 2, Source, last>;
    constexpr auto three = pipeline<L, 3, Source, last>;
    constexpr auto four = pipeline<L, 4, Source, last>;
    constexpr auto five = pipeline<L, 5, Source, last>;
    constexpr decltype(one) runs[] = {one, two, three, four, five};
    runs[count - 1](lanes, sources, smoother, x, noise, out0, out1, frames);
}

// Bands at rest in one pipeline, or a gliding band alone: the glide's work
// fills the time its recursion waits, and the pipeline of more bands would
// run out of registers. The last run applies the gain and writes the output.
template <class L>
void runBands(bool last, int count, Lane<L>* lanes, Smoother& smoother, double* x,
              const double* noise, float* out0, float* out1, int32_t frames)
{
    if (lanes[0].kernel->getGlide().getRemaining() > 0) {
        const auto run =
            last ? pipeline<L, 1, Gliding<L>, true> : pipeline<L, 1, Gliding<L>, false>;
        run(lanes, &lanes[0].gliding, smoother, x, noise, out0, out1, frames);
        return;
    }
    Fixed<L> sources[Borvane::numSections];
    for (int b = 0; b < count; ++b)
        sources[b] = {broadcast<L>(lanes[b].kernel->getActive())};
    const auto run = last ? runPipeline<L, Fixed<L>, true> : runPipeline<L, Fixed<L>, false>;
    run(count, lanes, sources, smoother, x, noise, out0, out1, frames);
}

// The input with the noise offset, interleaved, and the offsets themselves.
template <class L>
void prepareInput(Smoother& smoother, const float* in0, const float* in1, double* x,
                  double* noise, int32_t frames)
{
    uint32_t state = smoother.noiseState;
    for (int32_t i = 0; i < frames; ++i) {
        const double n = nextNoise(state);
        noise[i] = n;
        L::store(x + 2 * i, Pair<L>(in0[i], in1[i]) + Pair<L>(n, -n));
    }
    smoother.noiseState = state;
}

// Every band bypassed: the noise offset and the gain only.
template <class L>
void runWithoutBands(Smoother& smoother, const float* in0, const float* in1, float* out0,
                     float* out1, int32_t frames)
{
    Smoother local = smoother;
    for (int32_t i = 0; i < frames; ++i) {
        const double n = nextNoise(local.noiseState);
        const Pair<L> x = Pair<L>(in0[i], in1[i]) + Pair<L>(n, -n);
        store<L>(x * Pair<L>(local.next(n)), out0 + i, out1 + i);
    }
    smoother = local;
}

bool isFinite(const BandKernel::History& h)
{
    return std::isfinite(h[0]) && std::isfinite(h[1]) && std::isfinite(h[2])
        && std::isfinite(h[3]);
}

}  // namespace

struct Borvane::Scratch {
    // Interleaved left/right input with the noise offset, and the offsets.
    double input[2 * scratchFrames];
    double noise[scratchFrames];
};

Borvane::Borvane()
    : MusicPlugin("Vk3r", "Borvane5", "Kestro @ Veltrimonics", "", 2, 2, false),
      masterGain(&parameters, "masterGain", "Master gain", 1.0, 0.0, 4.0),
      scratch(std::make_unique<Scratch>())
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
#if defined(__SSE2__)
    run<Sse2Lanes>(inputs, outputs, sampleFrames);
#else
    run<ScalarLanes>(inputs, outputs, sampleFrames);
#endif
}

void Borvane::processScalar(const float* const* inputs, float* const* outputs,
                            int32_t sampleFrames)
{
    run<ScalarLanes>(inputs, outputs, sampleFrames);
}

template <class L>
void Borvane::run(const float* const* inputs, float* const* outputs, int32_t sampleFrames)
{
    if (sampleFrames <= 0)
        return;

    Lane<L> lanes[numSections];
    int count = 0;
    for (auto& section : sections) {
        if (section->bypass.getValue())
            continue;
        Lane<L>& lane = lanes[count++];
        lane.kernel = &section->getKernel();
        const BandKernel::History& h = lane.kernel->getHistory();
        lane.s1 = Pair<L>(h[1], h[3]);
        lane.s2 = Pair<L>(h[0], h[2]);
    }

    Smoother smoother{noiseState, smoothedGain, masterGain.getValue(), smoothingCoefficient};
    const float* in0 = inputs[0];
    const float* in1 = inputs[1];
    float* out0 = outputs[0];
    float* out1 = outputs[1];
    if (count == 0)
        runWithoutBands<L>(smoother, in0, in1, out0, out1, sampleFrames);
    for (int32_t done = 0; count > 0 && done < sampleFrames;) {
        // No glide lands inside a piece: its last step, from where it stands
        // to its landing, makes a piece of one frame.
        int32_t frames = std::min(scratchFrames, sampleFrames - done);
        for (int b = 0; b < count; ++b) {
            const int32_t remaining = lanes[b].kernel->getGlide().getRemaining();
            if (remaining > 1)
                frames = std::min(frames, remaining - 1);
            else if (remaining == 1)
                frames = 1;
        }
        for (int b = 0; b < count; ++b) {
            const BiquadInterpolator& glide = lanes[b].kernel->getGlide();
            if (glide.getRemaining() == 1) {
                uint32_t landingStep[5];
                for (int j = 0; j < 5; ++j)
                    landingStep[j] = glide.getLanding()[j] - glide.getCurrent()[j];
                lanes[b].gliding.setup(glide, landingStep);
            } else if (glide.getRemaining() > 1) {
                lanes[b].gliding.setup(glide, glide.getIncrement());
            }
        }
        Scratch& work = *scratch;
        prepareInput<L>(smoother, in0 + done, in1 + done, work.input, work.noise, frames);
        // Each run through the piece: the bands at rest next to each other, or
        // one gliding band.
        for (int first = 0; first < count;) {
            int next = first + 1;
            if (lanes[first].kernel->getGlide().getRemaining() == 0) {
                while (next < count && lanes[next].kernel->getGlide().getRemaining() == 0)
                    ++next;
            }
            runBands<L>(next == count, next - first, lanes + first, smoother, work.input,
                        work.noise, out0 + done, out1 + done, frames);
            first = next;
        }
        for (int b = 0; b < count; ++b) {
            BandKernel& kernel = *lanes[b].kernel;
            kernel.advance(std::min(frames, kernel.getGlide().getRemaining()));
        }
        done += frames;
    }
    noiseState = smoother.noiseState;
    smoothedGain = smoother.gain;

    // Non-finite input leaves a band's history non-finite for good: clear it,
    // so that finite input gives finite output again from the next block.
    for (int b = 0; b < count; ++b) {
        double s1[2], s2[2];
        L::store(s1, lanes[b].s1);
        L::store(s2, lanes[b].s2);
        const BandKernel::History h = {s2[0], s1[0], s2[1], s1[1]};
        lanes[b].kernel->setHistory(isFinite(h) ? h : BandKernel::History{0.0, 0.0, 0.0, 0.0});
    }
    if (!std::isfinite(smoothedGain))
        smoothedGain = 0.0;
}
