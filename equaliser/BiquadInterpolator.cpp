#include "equaliser/BiquadInterpolator.h"

#include <cmath>
#include <cstring>

namespace {
uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// The denominator 1 + a1 z^-1 + a2 z^-2 has both roots strictly inside the
// unit circle (false for NaN).
bool strictlyStable(const BiquadCoeffs& c)
{
    const double a1 = -static_cast<double>(c.feedback1);
    const double a2 = -static_cast<double>(c.feedback2);
    return std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}
}  // namespace

BiquadInterpolator::BiquadInterpolator()
{
    toPatterns(BiquadCoeffs(), current);
    std::memcpy(landing, current, sizeof landing);
}

void BiquadInterpolator::toPatterns(const BiquadCoeffs& c, uint32_t patterns[5])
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
    uint32_t goal[5];
    toPatterns(target, goal);
    for (int i = 0; i < 5; ++i) {
        // The patterns' difference as a signed number, truncated toward zero.
        const auto difference = static_cast<int32_t>(goal[i] - current[i]);
        increment[i] = static_cast<uint32_t>(difference / steps);
        landing[i] = current[i] + increment[i] * static_cast<uint32_t>(steps);
    }
    // Short of a stable target by the truncation, a low band at a high rate
    // can land with a pole on the unit circle, and would ring for good: such
    // a glide lands on the target itself.
    BiquadCoeffs landed;
    fromPatterns(landing, landed);
    if (!strictlyStable(landed))
        std::memcpy(landing, goal, sizeof landing);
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
        current[i] += increment[i] * static_cast<uint32_t>(s);
}
