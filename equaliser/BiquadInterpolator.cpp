#include "equaliser/BiquadInterpolator.h"

#include <cstring>

namespace {
int32_t bitsOf(float x)
{
    int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Wrapping 32-bit arithmetic without signed overflow.
int32_t wrap(uint32_t x) { return static_cast<int32_t>(x); }
}  // namespace

BiquadInterpolator::BiquadInterpolator()
{
    toPatterns(BiquadCoeffs(), current);
    std::memcpy(goal, current, sizeof goal);
}

void BiquadInterpolator::toPatterns(const BiquadCoeffs& c, int32_t patterns[5])
{
    // Computed in double, each rounded to float once.
    const double dk = k;
    const double fb1 = c.feedback1, fb2 = c.feedback2;
    const double ff1 = c.feedforward1, ff2 = c.feedforward2;
    patterns[0] = bitsOf(c.b0);
    patterns[1] = bitsOf(static_cast<float>(fb2 + dk));
    patterns[2] = bitsOf(static_cast<float>((dk - fb1) - fb2));
    patterns[3] = bitsOf(static_cast<float>(dk - ff2));
    patterns[4] = bitsOf(static_cast<float>((dk + ff1) + ff2));
}

void BiquadInterpolator::setTarget(const BiquadCoeffs& target, int32_t steps)
{
    if (steps < 1)
        steps = 1;
    toPatterns(target, goal);
    for (int i = 0; i < 5; ++i) {
        const int32_t difference =
            wrap(static_cast<uint32_t>(goal[i]) - static_cast<uint32_t>(current[i]));
        increment[i] = difference / steps;
    }
    remaining = steps;
}

void BiquadInterpolator::skip(int32_t count)
{
    if (remaining <= 1)
        return;
    const int32_t s = count < remaining - 1 ? count : remaining - 1;
    if (s <= 0)
        return;
    remaining -= s;
    for (int i = 0; i < 5; ++i)
        current[i] = wrap(static_cast<uint32_t>(current[i])
                          + static_cast<uint32_t>(increment[i]) * static_cast<uint32_t>(s));
}
