/*
 * Checks how BiquadInterpolator glides from one set of coefficients to another by stepping the
 * integer bit patterns of five floats. setTarget fixes the increments and the step count, tick
 * advances the position and writes the coefficients, and skip and finish shorten the wait but
 * leave the landing to tick. The tests predict positions with the same integer arithmetic, so many
 * comparisons are exact. They also cover where a glide ends, since truncated increments usually
 * stop short of the target.
 */
#include "equaliser/BiquadInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "equaliser/FilterHelpers.h"

namespace {

bool sameBits(const BiquadCoeffs& a, const BiquadCoeffs& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

BiquadCoeffs bell()
{
    BiquadCoeffs c;
    c.setPeaking(0.02, 1.5, 4.0, BiquadCoeffs::PeakingType::KestroB);
    return c;
}

BiquadCoeffs dip()
{
    BiquadCoeffs c;
    c.setPeaking(0.1, 0.3, 0.2, BiquadCoeffs::PeakingType::Orfanidis);
    return c;
}

void targetPatterns(const BiquadCoeffs& c, uint32_t out[5]) { BiquadInterpolator::toPatterns(c, out); }

// Signed distance between two bit patterns.
int64_t distance(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }

// The poles of z^2 + a1 z + a2 lie inside the unit circle exactly when |a2| < 1 and |a1| < 1 + a2.
// The signs are turned because the section adds its feedback terms. Both comparisons are strict:
// feedback of 2 and -1, a double pole at z = 1, is rejected.
bool strictlyStable(const BiquadCoeffs& c)
{
    const double a1 = -static_cast<double>(c.feedback1), a2 = -static_cast<double>(c.feedback2);
    return std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}

TEST(BiquadInterpolator, StartsAtRestOnTheIdentity)
{
    BiquadInterpolator glide;
    // 0x3F800000 is the pattern of 1.0f, and the other four lie 17 patterns above it. fromPatterns
    // still has to turn the five back into exactly the default coefficients, as checked below.
    const uint32_t expected[5] = {0x3F800000, 0x3F800011, 0x3F800011, 0x3F800011, 0x3F800011};
    EXPECT_EQ(std::memcmp(glide.getCurrent(), expected, sizeof expected), 0);
    EXPECT_EQ(glide.getRemaining(), 0);

    BiquadCoeffs out = bell();
    const BiquadCoeffs before = out;
    glide.tick(out);
    EXPECT_TRUE(sameBits(out, before)) << "a tick at rest writes nothing";

    BiquadCoeffs identity;
    BiquadInterpolator::fromPatterns(glide.getCurrent(), identity);
    EXPECT_TRUE(sameBits(identity, BiquadCoeffs()));
}

TEST(BiquadInterpolator, GlideStepsBitPatternsAndEndsShortByTheTruncation)
{
    BiquadInterpolator glide;
    const BiquadCoeffs target = bell();
    uint32_t start[5], goal[5];
    // Copied before the glide begins, because the expected positions are counted from here.
    std::memcpy(start, glide.getCurrent(), sizeof start);
    targetPatterns(target, goal);

    glide.setTarget(target, 882);
    BiquadCoeffs out;
    bool short_ = false;
    for (int step = 1; step <= 882; ++step) {
        glide.tick(out);
        if (step == 441 || step == 882) {
            for (int i = 0; i < 5; ++i) {
                // Integer division truncates towards zero. A distance of 10000 gives an increment
                // of 11, which covers 9702 in 882 steps and leaves 298 uncovered; the remainder
                // can reach 881 at most.
                const int64_t increment = distance(goal[i], start[i]) / 882;
                EXPECT_EQ(distance(glide.getCurrent()[i], start[i]), step * increment)
                    << "step " << step << ", quantity " << i;
            }
        }
    }
    EXPECT_EQ(glide.getRemaining(), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_LE(std::llabs(distance(goal[i], glide.getCurrent()[i])), 881) << i;
        short_ = short_ || glide.getCurrent()[i] != goal[i];
    }
    EXPECT_TRUE(short_) << "the remainder is never added";
    BiquadCoeffs expected;
    BiquadInterpolator::fromPatterns(glide.getCurrent(), expected);
    EXPECT_TRUE(sameBits(out, expected));
    EXPECT_NEAR(out.feedback1, target.feedback1, 1e-4);
    EXPECT_NEAR(out.feedforward2, target.feedforward2, 1e-4);

    // With no steps left, another tick must leave the coefficients as they are.
    const BiquadCoeffs settled = out;
    glide.tick(out);
    EXPECT_TRUE(sameBits(out, settled));
}

// Low bands at high rates sit close to the stability limit; where the glide's
// shortfall would put a pole on the unit circle it lands on the target.
// Sweeps glides from rest and from another design; every landing is strictly
// stable, and all others end where the truncated increments take them.
TEST(BiquadInterpolator, EveryGlideLandsOnAStableSection)
{
    using Type = BiquadCoeffs::PeakingType;
    const Type types[] = {Type::KestroA, Type::KestroB, Type::Orfanidis};
    int glides = 0, mended = 0;
    for (double rate : {44100.0, 96000.0, 192000.0, 384000.0}) {
        // Twenty milliseconds: 882 steps at 44.1 kHz and 7680 at 384 kHz.
        const int32_t steps = static_cast<int32_t>(rate * 0.02);
        for (double centre : {20.0, 30.0, 40.0, 50.0, 60.0, 80.0, 100.0}) {
            for (double Q : {0.0625, 0.25, 0.7, 1.0, 4.0, 16.0, 32.0}) {
                for (double dB : {-18.0, -12.0, -6.0, 6.0, 12.0, 18.0}) {
                    for (int t = 0; t < 3; ++t) {
                        BiquadCoeffs from, target;
                        // The other starting point is the same band in the next design type, so
                        // start and target lie close together; from rest the glide has to travel
                        // all the way from the identity.
                        from.setPeaking(centre / rate, octavesFromQ(Q), std::pow(10.0, dB / 20),
                                        types[(t + 1) % 3]);
                        target.setPeaking(centre / rate, octavesFromQ(Q),
                                          std::pow(10.0, dB / 20), types[t]);
                        for (bool fromRest : {true, false}) {
                            BiquadInterpolator glide;
                            BiquadCoeffs out;
                            if (!fromRest) {
                                // A one-step glide has no remainder to lose, so a single tick puts
                                // the position on the from design.
                                glide.setTarget(from, 1);
                                glide.tick(out);
                            }
                            uint32_t start[5], goal[5];
                            std::memcpy(start, glide.getCurrent(), sizeof start);
                            targetPatterns(target, goal);
                            glide.setTarget(target, steps);
                            // Jumps to the last step, so that one tick makes the landing without
                            // running thousands of them.
                            glide.finish();
                            glide.tick(out);
                            ++glides;
                            ASSERT_TRUE(strictlyStable(out))
                                << rate << " Hz, centre " << centre << ", Q " << Q << ", " << dB
                                << " dB, type " << t;
                            // True while the position is exactly start plus steps times the
                            // truncated increment, computed in unsigned arithmetic that wraps like
                            // the patterns. A landing anywhere else must be on the target in all
                            // five quantities, not just the deviating one.
                            bool letter = true;
                            for (int i = 0; i < 5; ++i) {
                                const uint32_t increment = static_cast<uint32_t>(
                                    static_cast<int32_t>(goal[i] - start[i]) / steps);
                                letter = letter
                                    && glide.getCurrent()[i]
                                        == start[i] + increment * static_cast<uint32_t>(steps);
                            }
                            if (!letter) {
                                ++mended;
                                EXPECT_EQ(std::memcmp(glide.getCurrent(), goal, sizeof goal), 0);
                                EXPECT_EQ(rate, 384000.0) << "centre " << centre << ", Q " << Q;
                            }
                        }
                    }
                }
            }
        }
    }
    // 4 rates * 7 centres * 7 Qs * 6 gains * 3 types * 2 starts = 7056, which confirms that no
    // combination was left out.
    EXPECT_EQ(glides, 7056);
    EXPECT_GT(mended, 0);
    EXPECT_LT(mended, 100) << "the mend is for rare glides only";
    RecordProperty("mended", mended);
    std::printf("%d of %d glides landed on their target\n", mended, glides);
}

TEST(BiquadInterpolator, PatternGlideIsGeometric)
{
    BiquadCoeffs from, to;
    // 1.0f and 4.0f are 0x3F800000 and 0x40800000, which lie 2^24 patterns apart. Over 128 steps
    // that is 2^17 a step, so 64 steps add 2^23, one whole exponent, and reach exactly 2.0f. The
    // other coefficients equal those of from and stand still.
    to.b0 = 4.0f;
    BiquadInterpolator glide;
    glide.setTarget(from, 1);
    BiquadCoeffs out;
    glide.tick(out);
    glide.setTarget(to, 128);
    for (int i = 0; i < 64; ++i)
        glide.tick(out);
    EXPECT_EQ(out.b0, 2.0f) << "halfway from 1 to 4 is 2";
}

TEST(BiquadInterpolator, StepCountBelowOneLandsOnTheTargetInOneTick)
{
    // Counts below one are taken as one, which also keeps the division by the step count defined.
    for (int32_t steps : {0, -5}) {
        BiquadInterpolator glide;
        const BiquadCoeffs target = dip();
        glide.setTarget(target, steps);
        EXPECT_EQ(glide.getRemaining(), 1);
        BiquadCoeffs out;
        glide.tick(out);
        uint32_t goal[5];
        targetPatterns(target, goal);
        EXPECT_EQ(std::memcmp(glide.getCurrent(), goal, sizeof goal), 0) << "steps " << steps;
        EXPECT_EQ(out.b0, target.b0);
        EXPECT_EQ(glide.getRemaining(), 0);
    }
}

TEST(BiquadInterpolator, SkipAndFinishLeaveTheLastStepToTick)
{
    BiquadInterpolator stepped, skipped;
    stepped.setTarget(bell(), 700);
    skipped.setTarget(bell(), 700);
    BiquadCoeffs a, b;
    for (int i = 0; i < 200; ++i) {
        stepped.tick(a);
        skipped.tick(b);
    }

    // 700 - 200 - 99 leaves 401 steps. The positions are compared here rather than a and b,
    // because skip has no coefficients to write to and b still holds the values of the last tick.
    skipped.skip(99);
    EXPECT_EQ(skipped.getRemaining(), 401);
    for (int i = 0; i < 99; ++i)
        stepped.tick(a);
    EXPECT_EQ(std::memcmp(stepped.getCurrent(), skipped.getCurrent(), 5 * sizeof(uint32_t)), 0);

    skipped.finish();
    EXPECT_EQ(skipped.getRemaining(), 1);
    // The tick after finish has to write the same coefficients that the other glide reaches after
    // its 401 remaining ticks.
    skipped.tick(b);
    for (int i = 0; i < 401; ++i)
        stepped.tick(a);
    EXPECT_TRUE(sameBits(a, b));
    EXPECT_EQ(skipped.getRemaining(), 0);

    // With one step or none left, skip and finish do nothing.
    skipped.finish();
    skipped.skip(10);
    EXPECT_EQ(skipped.getRemaining(), 0);
    BiquadInterpolator last;
    last.setTarget(dip(), 1);
    last.finish();
    EXPECT_EQ(last.getRemaining(), 1);
}

TEST(BiquadInterpolator, NewTargetDuringAGlideStartsFromThePresentPosition)
{
    BiquadInterpolator glide;
    glide.setTarget(bell(), 882);
    BiquadCoeffs out;
    for (int i = 0; i < 300; ++i)
        glide.tick(out);
    // The position at step 300 becomes the start of the second glide; taking bell or the identity
    // instead would make the coefficients jump.
    uint32_t here[5], goal[5];
    std::memcpy(here, glide.getCurrent(), sizeof here);
    targetPatterns(dip(), goal);

    glide.setTarget(dip(), 882);
    EXPECT_EQ(glide.getRemaining(), 882);
    // The increments are kept as unsigned numbers, so the cast recovers the sign of a downward
    // glide.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<int32_t>(glide.getIncrement()[i]), distance(goal[i], here[i]) / 882);
    for (int i = 0; i < 882; ++i)
        glide.tick(out);
    for (int i = 0; i < 5; ++i)
        EXPECT_LE(std::llabs(distance(goal[i], glide.getCurrent()[i])), 881);
}

}  // namespace
