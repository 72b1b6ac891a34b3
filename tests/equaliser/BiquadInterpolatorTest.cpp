#include "equaliser/BiquadInterpolator.h"

#include <gtest/gtest.h>

#include <cstring>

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

void targetPatterns(const BiquadCoeffs& c, int32_t out[5]) { BiquadInterpolator::toPatterns(c, out); }

TEST(BiquadInterpolator, StartsAtRestOnTheIdentity)
{
    BiquadInterpolator glide;
    const int32_t expected[5] = {0x3F800000, 0x3F800011, 0x3F800011, 0x3F800011, 0x3F800011};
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

TEST(BiquadInterpolator, GlideStepsBitPatternsAndLandsOnTheTarget)
{
    BiquadInterpolator glide;
    const BiquadCoeffs target = bell();
    int32_t start[5], goal[5];
    std::memcpy(start, glide.getCurrent(), sizeof start);
    targetPatterns(target, goal);

    glide.setTarget(target, 882);
    BiquadCoeffs out;
    for (int step = 1; step < 882; ++step) {
        glide.tick(out);
        if (step == 441 || step == 881) {
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(glide.getCurrent()[i], start[i] + step * ((goal[i] - start[i]) / 882))
                    << "step " << step << ", quantity " << i;
        }
    }
    // The truncated increments fall short; the last step adds the remainder.
    glide.tick(out);
    EXPECT_EQ(glide.getRemaining(), 0);
    EXPECT_EQ(std::memcmp(glide.getCurrent(), goal, sizeof goal), 0);
    BiquadCoeffs expected;
    BiquadInterpolator::fromPatterns(goal, expected);
    EXPECT_TRUE(sameBits(out, expected));
    EXPECT_NEAR(out.b0, target.b0, 1e-6);
    EXPECT_NEAR(out.feedback1, target.feedback1, 1e-6);
    EXPECT_NEAR(out.feedforward2, target.feedforward2, 1e-6);

    const BiquadCoeffs settled = out;
    glide.tick(out);
    EXPECT_TRUE(sameBits(out, settled));
}

TEST(BiquadInterpolator, PatternGlideIsGeometric)
{
    BiquadCoeffs from, to;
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
    for (int32_t steps : {0, -5}) {
        BiquadInterpolator glide;
        const BiquadCoeffs target = dip();
        glide.setTarget(target, steps);
        EXPECT_EQ(glide.getRemaining(), 1);
        BiquadCoeffs out;
        glide.tick(out);
        int32_t goal[5];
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

    skipped.skip(99);
    EXPECT_EQ(skipped.getRemaining(), 401);
    for (int i = 0; i < 99; ++i)
        stepped.tick(a);
    EXPECT_EQ(std::memcmp(stepped.getCurrent(), skipped.getCurrent(), 5 * sizeof(int32_t)), 0);

    skipped.finish();
    EXPECT_EQ(skipped.getRemaining(), 1);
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
    int32_t here[5], goal[5];
    std::memcpy(here, glide.getCurrent(), sizeof here);
    targetPatterns(dip(), goal);

    glide.setTarget(dip(), 882);
    EXPECT_EQ(glide.getRemaining(), 882);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(glide.getIncrement()[i], (goal[i] - here[i]) / 882);
    for (int i = 0; i < 882; ++i)
        glide.tick(out);
    for (int i = 0; i < 5; ++i)
        EXPECT_LE(std::abs(goal[i] - glide.getCurrent()[i]), 881);
}

}  // namespace
