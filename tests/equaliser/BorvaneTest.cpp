/*
 * Tests the whole equaliser: its parameter list, the reaction to sample rate, suspend and odd
 * input, and the exact bits it puts out. Audio passes through five sections in turn and then a
 * smoothed master gain, with a tiny noise offset added on the way. Reference repeats this path one
 * sample at a time, and both block loops are held to its bits. Signals come from noiseBlock with
 * fixed seeds, so runs repeat exactly.
 */
#include "equaliser/Borvane.h"

#include <gtest/gtest.h>

#include "GoldenScenario.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Type = BiquadCoeffs::PeakingType;

// Stereo buffers for one block.
struct Block {
    std::vector<float> left, right;
    explicit Block(int frames, float value = 0.0f) : left(frames, value), right(frames, value) {}
    int frames() const { return static_cast<int>(left.size()); }
    const float* const* in() { return ptrs(); }
    float* const* out() { return ptrs(); }

private:
    // Filled anew on each call of ptrs, so a copied Block hands out pointers to its own samples
    // and not to those of the Block it was copied from. in and out give the same pointers, which
    // is what in-place processing needs.
    float* channels[2];
    float* const* ptrs()
    {
        channels[0] = left.data();
        channels[1] = right.data();
        return channels;
    }
};

void process(Borvane& plugin, Block& in, Block& out)
{
    plugin.process(in.in(), out.out(), in.frames());
}

// A linear congruential generator whose arithmetic wraps at 2^32. Dividing by 2^31 and taking off
// 1 maps the state to -1 up to 1 before the amplitude is applied: seed 1 steps to 1015568748,
// which gives about -0.527 and a first left sample near -0.264. Each frame draws twice, so the
// channels differ.
Block noiseBlock(int frames, uint32_t seed, float amplitude = 0.5f)
{
    Block b(frames);
    for (int i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        b.left[i] = amplitude * static_cast<float>(seed / 2147483648.0 - 1.0);
        seed = seed * 1664525u + 1013904223u;
        b.right[i] = amplitude * static_cast<float>(seed / 2147483648.0 - 1.0);
    }
    return b;
}

// Leaves just the noise offset and the master gain at work, so those two can be tested alone.
void bypassAll(Borvane& p)
{
    for (int i = 0; i < Borvane::numSections; ++i)
        p.getSection(i).bypass.setValue(true);
}

// The equaliser written out sample by sample through the bands' own
// processFrame: what the block loop must reproduce bit for bit.
struct Reference {
    // Noise and gain live here, while filter histories and glides stay in the sections of the
    // plugin handed in. That plugin must therefore be advanced through this struct alone, and from
    // its first sample, as both states begin at zero.
    uint32_t noiseState = 0;
    double smoothedGain = 0.0;

    void process(Borvane& p, Block& in, Block& out)
    {
        const double k = p.getSmoothingCoefficient();
        for (int i = 0; i < in.frames(); ++i) {
            // At most about 4.3e-11. It uses the state before the update, so the first sample gets
            // 0.
            const double n = noiseState * 1e-20;
            noiseState = noiseState * 1664525u + 1013904223u;
            double l = in.left[i] + n, r = in.right[i] - n;
            for (int b = 0; b < Borvane::numSections; ++b)
                p.getSection(b).processFrame(l, r);
            // The gain moves before it is used, and its target carries the noise too. The order of
            // these operations decides the rounding, and so whether the bits agree.
            smoothedGain = smoothedGain + ((p.masterGain.getValue() + n) - smoothedGain) * k;
            out.left[i] = static_cast<float>(l * smoothedGain);
            out.right[i] = static_cast<float>(r * smoothedGain);
        }
    }
};

bool sameBits(const Block& a, const Block& b)
{
    return a.left.size() == b.left.size()
        && std::memcmp(a.left.data(), b.left.data(), a.left.size() * sizeof(float)) == 0
        && std::memcmp(a.right.data(), b.right.data(), a.right.size() * sizeof(float)) == 0;
}

TEST(Borvane, IdentityAndThirtyOneParametersInOrder)
{
    Borvane p;
    EXPECT_EQ(p.getUniqueId(), ('V' << 24) | ('k' << 16) | ('3' << 8) | 'r');
    EXPECT_EQ(p.getEffectName(), "Borvane5");
    EXPECT_EQ(p.getVendorString(), "Kestro @ Veltrimonics");
    EXPECT_EQ(p.getProductString(), "");
    EXPECT_EQ(p.getNumInputs(), 2);
    EXPECT_EQ(p.getNumOutputs(), 2);
    EXPECT_FALSE(p.getWantsMidi());

    const ParameterList& list = p.getParameters();
    // One master gain plus five bands of six parameters. Band b starts at index 1 + 6 * b, so C,
    // the third, starts at 13.
    ASSERT_EQ(list.size(), 31);
    EXPECT_EQ(list.get(0)->getId(), "masterGain");
    EXPECT_EQ(list.get(0)->getName(), "Master gain");
    EXPECT_EQ(list.get(0), &p.masterGain);
    const char* suffixes[] = {"centerFreq", "peakingGain", "Q", "bypass", "useGainCompensation",
                              "type"};
    for (int band = 0; band < 5; ++band) {
        const std::string prefix = std::string(1, char('A' + band)) + ":";
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(list.get(1 + 6 * band + i)->getId(), prefix + suffixes[i]);
        EXPECT_EQ(list.get(1 + 6 * band), &p.getSection(band).centerFreq);
    }
    EXPECT_EQ(list.get(13)->getId(), "C:centerFreq");
    EXPECT_THROW(p.getSection(5), std::out_of_range);
}

TEST(Borvane, SampleRateReachesTheSmootherAndEveryBand)
{
    Borvane p;
    EXPECT_NEAR(p.getSmoothingCoefficient(), 0.0028454592, 1e-10);
    // Glides last 20 ms: 882 steps at 44100 Hz and 960 at 48000 Hz.
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(p.getSection(b).getInterpolator().getRemaining(), 882);

    // Gives the bands something in their histories first; otherwise the check for zeros after the
    // rate change would pass without proving a reset.
    Block in = noiseBlock(64, 1), out(64);
    process(p, in, out);
    p.getSampleRate().setValue(48000);
    EXPECT_NEAR(p.getSmoothingCoefficient(), 0.0026145684, 1e-10);
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(p.getSection(b).getSampleRate(), 48000);
        EXPECT_EQ(p.getSection(b).getInterpolator().getRemaining(), 960);
        EXPECT_EQ(p.getSection(b).getState(), (std::array<double, 4>{0, 0, 0, 0}));
    }
}

TEST(Borvane, NoiseOffsetFollowsItsSequenceWithOppositeSigns)
{
    Borvane p;
    bypassAll(p);
    // The sequence advances once per frame, not once per block or channel. Each value is the state
    // before its one-frame block, and the last is the state after the fourth.
    const uint32_t states[] = {0u, 1013904223u, 1196435762u, 3519870697u, 2868466484u};
    // The input is silence, so the offset times the gain is the entire output. A float can hold
    // such small numbers near zero, while beside a sample of ordinary size they would be rounded
    // away.
    Block in(1), out(1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.getNoiseState(), states[i]);
        process(p, in, out);
        if (i == 0) {
            EXPECT_EQ(out.left[0], 0.0f) << "the first sample's noise is 0";
        } else {
            EXPECT_GT(out.left[0], 0.0f);
            EXPECT_LT(out.right[0], 0.0f);
        }
    }
    EXPECT_EQ(p.getNoiseState(), states[4]);
}

TEST(Borvane, GainFadesInFromSilenceAndThenPassesBypassedInput)
{
    Borvane p;
    bypassAll(p);
    // The smoothing coefficient is about 1 / 351, so after 351 samples the gain has covered 1 -
    // 1/e of its way, about 0.632. The first sample gets one step, 0.00285, which is below 0.003.
    Block ones(351, 1.0f), out(351);
    process(p, ones, out);
    EXPECT_LT(out.left[0], 0.003f);
    EXPECT_NEAR(p.getSmoothedGain(), 1.0 - std::exp(-1.0), 2e-3);
    for (int i = 1; i < 351; ++i)
        EXPECT_GT(out.left[i], out.left[i - 1]);

    // Half a second of silence is more than 60 time constants, after which the gain has settled at
    // 1. The tolerance of 1e-10 below then has to cover the noise offsets alone.
    Block settle(44100 / 2, 0.0f), ignored(44100 / 2);
    process(p, settle, ignored);
    Block in = noiseBlock(4096, 7, 1.0f), passed(4096);
    process(p, in, passed);
    for (int i = 0; i < 4096; ++i) {
        EXPECT_NEAR(passed.left[i], in.left[i], 1e-10);
        EXPECT_NEAR(passed.right[i], in.right[i], 1e-10);
    }
}

TEST(Borvane, ZeroMasterGainDrivesTheOutputToSilence)
{
    Borvane p;
    setAllBands(p);
    p.masterGain.setValue(0.0);
    Block in = noiseBlock(44100, 3, 1.0f), out(44100);
    process(p, in, out);
    for (int i = 44000; i < 44100; ++i)
        EXPECT_LT(std::fabs(out.left[i]) + std::fabs(out.right[i]), 1e-9f);
    // The noise added to the gain's target is zero or positive, so a master gain of zero settles
    // slightly above zero and not below it.
    EXPECT_GE(p.getSmoothedGain(), 0.0);
}

TEST(Borvane, SuspendClearsHistoriesButKeepsTheGain)
{
    Borvane p;
    setAllBands(p);
    // 500 frames stop in the middle of the glides, with both histories and gain away from zero.
    Block in = noiseBlock(500, 5), out(500);
    process(p, in, out);
    const double gain = p.getSmoothedGain();
    const uint32_t noise = p.getNoiseState();
    p.suspend();
    EXPECT_EQ(p.getSmoothedGain(), gain);
    EXPECT_EQ(p.getNoiseState(), noise);
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(p.getSection(b).getState(), (std::array<double, 4>{0, 0, 0, 0}));
        // One step is left for the next tick, so processing resumes on the target design and does
        // not continue the old glide.
        EXPECT_EQ(p.getSection(b).getInterpolator().getRemaining(), 1);
    }
}

TEST(Borvane, NonPositiveFrameCountsDoNothing)
{
    Borvane p;
    // 42 marks the output as untouched. Noise state and glide must not move either.
    Block in = noiseBlock(8, 9), out(8, 42.0f);
    for (int32_t frames : {0, -1}) {
        p.process(in.in(), out.out(), frames);
        EXPECT_EQ(out.left[0], 42.0f);
        EXPECT_EQ(p.getNoiseState(), 0u);
        EXPECT_EQ(p.getSection(0).getInterpolator().getRemaining(), 882);
    }
}

using Path = void (Borvane::*)(const float* const*, float* const*, int32_t);

// Both block loops against the plain per-sample equaliser, and so against
// each other, through glides that start and end inside blocks, bypass
// changes and blocks of every size. process is the SSE2 loop on x86.
TEST(Borvane, BlockLoopsEqualTheSampleBySampleEqualiser)
{
    for (Path path : {&Borvane::process, &Borvane::processScalar}) {
        SCOPED_TRACE(path == &Borvane::process ? "process" : "processScalar");
        Borvane fast, plain;
        Reference reference;
        // Eleven sizes over 33 rounds, so each is used three times. A glide of 882 steps begun in
        // round 0 has 1 + 7 + 300 + 512 = 820 behind it after round 3 and ends 62 frames into the
        // block of 881.
        const int sizes[] = {1, 7, 300, 512, 881, 1024, 2, 4000, 63, 65, 129};
        uint32_t seed = 11;
        for (int round = 0; round < 33; ++round) {
            // Both plugins get the same changes between the same blocks. plain then runs through
            // reference alone, as its own process would advance the section states a second time.
            for (Borvane* p : {&fast, &plain}) {
                if (round == 0)
                    setAllBands(*p);
                if (round == 6)
                    p->getSection(2).bypass.setValue(true);
                if (round == 8)
                    p->getSection(0).peakingGain.setValue(0.2);
                if (round == 10) {
                    p->getSection(2).bypass.setValue(false);
                    p->getSection(4).centerFreq.setValue(9000);
                }
                if (round == 13)
                    p->masterGain.setValue(2.0);
                if (round == 15)
                    p->getSampleRate().setValue(96000);
                if (round == 18)
                    p->suspend();
                if (round == 20)
                    bypassAll(*p);
                if (round == 23) {
                    p->getSection(1).bypass.setValue(false);
                    p->getSection(3).bypass.setValue(false);
                    p->getSection(3).type.setValue(Type::KestroB);
                }
                if (round == 27)
                    p->getSection(1).Q.setValue(8.0);
            }
            Block in = noiseBlock(sizes[round % 11], ++seed), a(in.frames()), b(in.frames());
            (fast.*path)(in.in(), a.out(), in.frames());
            reference.process(plain, in, b);
            ASSERT_TRUE(sameBits(a, b)) << "round " << round;
            // Exact equality, not a tolerance: a difference in the last bit here would show up in
            // the audio of some later block.
            EXPECT_EQ(fast.getSmoothedGain(), reference.smoothedGain);
            EXPECT_EQ(fast.getNoiseState(), reference.noiseState);
        }
    }
}

// The scalar loop is the one other processors run: it must give the golden
// bits too, and keep the same output guards.
TEST(Borvane, ScalarLoopGivesTheSameBitsAsProcess)
{
    for (float extreme : {FLT_MAX, std::numeric_limits<float>::quiet_NaN()}) {
        Borvane a, b;
        setAllBands(a);
        setAllBands(b);
        for (int round = 0; round < 6; ++round) {
            Block in = noiseBlock(700, 40 + round), x(700), y(700);
            // The extreme value arrives in one sample of one channel. Rounds 3 to 5 then compare
            // how both loops recover, with a gain glide starting in round 3. sameBits is needed
            // because a NaN never compares equal to itself.
            if (round == 2)
                in.left[100] = extreme;
            if (round == 3) {
                a.getSection(2).peakingGain.setValue(7.0);
                b.getSection(2).peakingGain.setValue(7.0);
            }
            a.process(in.in(), x.out(), in.frames());
            b.processScalar(in.in(), y.out(), in.frames());
            ASSERT_TRUE(sameBits(x, y)) << extreme << ", round " << round;
        }
    }
}

TEST(Borvane, InPlaceProcessingEqualsSeparateBuffers)
{
    Borvane separate, inPlace;
    setAllBands(separate);
    setAllBands(inPlace);
    for (int round = 0; round < 4; ++round) {
        Block in = noiseBlock(700, 100 + round), out(700);
        // The copy is made before anything runs, so both plugins see the same input. The shared
        // buffers then serve as input and output at once, so a loop that wrote a sample before
        // reading it would fail here.
        Block shared = in;
        process(separate, in, out);
        inPlace.process(shared.in(), shared.out(), shared.frames());
        ASSERT_TRUE(sameBits(out, shared)) << "round " << round;
    }
}

// Pins the output bits of a fixed scenario: any change to the arithmetic,
// however harmless it looks, shows here. The Windows builds render the same
// scenario under Wine.
TEST(Borvane, GoldenOutput)
{
    std::vector<float> picks;
    EXPECT_EQ(renderGoldenScenario(&picks), goldenHash);
    // Hexadecimal literals state the floats exactly, which allows comparing without a tolerance.
    // Beside the hash, which says just that something changed, these show by how much.
    const std::vector<float> expected = {
        0x1.6c8da2p-4f, -0x1.15839ap-2f, 0x1.8d2444p-2f, 0x1.0efb96p-1f,
        0x1.bdd716p-3f, 0x1.6697b8p-2f, 0x1.b69276p-4f, 0x1.6c63cp-4f,
        0x1.02724cp-2f, -0x1.04f6c4p-3f, -0x1.b6525ap-7f, -0x1.a24ce4p-4f,
        -0x1.074a6ep-4f, 0x1.2a692ep-3f, -0x1.0aff3ep-9f, 0x1.17b896p-4f,
    };
    EXPECT_EQ(picks, expected);

    EXPECT_EQ(hashDesignSweep(), designSweepHash) << std::hex << hashDesignSweep();
}

TEST(Borvane, NonFiniteInputDoesNotPoisonLaterBlocks)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float value : bad) {
        Borvane p;
        setAllBands(p);
        Block warm = noiseBlock(512, 1), out(512);
        // Fills the histories, so that the bad samples meet filters in full operation.
        process(p, warm, out);

        Block poisoned = noiseBlock(512, 2);
        // The channels are hit at different frames, so each has to recover by itself. Output of
        // this block is not checked; the one after it must be finite, although feedback would
        // carry a NaN on indefinitely.
        poisoned.left[200] = value;
        poisoned.right[300] = value;
        process(p, poisoned, out);

        Block clean = noiseBlock(512, 3);
        process(p, clean, out);
        for (int i = 0; i < 512; ++i) {
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]))
                << value << " at " << i;
        }
        EXPECT_TRUE(std::isfinite(p.getSmoothedGain()));
    }
}

TEST(Borvane, FiniteInputNeverGivesNonFiniteOutput)
{
    Borvane p;
    setBand(p, 0, 750, 8.0, 1.0, Type::KestroB, false);
    p.masterGain.setValue(4.0);
    Block loud(44100, FLT_MAX), out(44100);
    // Flips the odd samples, which gives a full-scale alternation at the Nyquist frequency. With a
    // master gain of 4 the result lies beyond what a float can hold, while the double arithmetic
    // inside still has room.
    for (int i = 1; i < 44100; i += 2) {
        loud.left[i] = -FLT_MAX;
        loud.right[i] = -FLT_MAX;
    }
    process(p, loud, out);
    for (int i = 0; i < 44100; ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
    }
    // The magnitude must be exactly the largest float, so the output is held at that limit and not
    // turned into infinity or zero.
    EXPECT_EQ(std::fabs(out.left[44099]), FLT_MAX);
}

}  // namespace
