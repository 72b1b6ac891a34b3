#pragma once

#include <cstdint>
#include <cstring>

#include "equaliser/BiquadCoeffs.h"

// Glides a section's working coefficients toward a target over a number of
// samples. It steps five positive quantities derived from the coefficients
// (q0 = b0, q1 = 1 - a2, q2 = 1 + a1 + a2, q3 = 1 - b2/b0, q4 = 1 + (b1 + b2)/b0,
// each offset by k - 1) through their float bit patterns as integers, which
// is close to a geometric glide and keeps the five quantities positive on the
// way. The last step lands on the target exactly.
class BiquadInterpolator {
public:
    // k: the float nearest 1.000002 (0x3F800011), and 2k (0x40000011).
    static constexpr float k = 1.0000020265579224f;
    static constexpr float twoK = 2.0000040531158447f;

    BiquadInterpolator();

    // Starts a glide of `steps` (at least 1) from the present position.
    void setTarget(const BiquadCoeffs& target, int32_t steps);
    // One step; writes the new position into out. Does nothing at rest.
    // Inline: it runs once per sample and band.
    void tick(BiquadCoeffs& out)
    {
        if (remaining <= 0)
            return;
        if (--remaining == 0) {
            // Land on the target itself: the truncated increments fall short
            // by up to steps - 1 units, and at high rates that shortfall can
            // put a pole of a low band on the unit circle.
            std::memcpy(current, goal, sizeof current);
        } else {
            for (int i = 0; i < 5; ++i)
                current[i] = static_cast<int32_t>(static_cast<uint32_t>(current[i])
                                                  + static_cast<uint32_t>(increment[i]));
        }
        fromPatterns(current, out);
    }
    // Advances up to count steps, always leaving one for the next tick.
    void skip(int32_t count);
    void finish() { skip(remaining); }

    int32_t getRemaining() const { return remaining; }
    const int32_t* getCurrent() const { return current; }
    const int32_t* getIncrement() const { return increment; }
    const int32_t* getGoal() const { return goal; }

    // The five glide quantities' bit patterns of c.
    static void toPatterns(const BiquadCoeffs& c, int32_t patterns[5]);
    // The coefficients at the position given by five bit patterns, computed
    // in double and stored as floats; b0 takes the pattern of q0 unchanged.
    static void fromPatterns(const int32_t patterns[5], BiquadCoeffs& out)
    {
        const double q1 = floatOf(patterns[1]);
        const double q2 = floatOf(patterns[2]);
        const double q3 = floatOf(patterns[3]);
        const double q4 = floatOf(patterns[4]);
        const double dk = k, d2k = twoK;
        out.b0 = floatOf(patterns[0]);
        out.feedback2 = static_cast<float>(q1 - dk);
        out.feedback1 = static_cast<float>((d2k - q2) - q1);
        out.feedforward2 = static_cast<float>(dk - q3);
        out.feedforward1 = static_cast<float>((q3 + q4) - d2k);
    }

private:
    static float floatOf(int32_t bits)
    {
        float x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }

    int32_t current[5];
    int32_t remaining = 0;
    int32_t increment[5] = {0, 0, 0, 0, 0};
    int32_t goal[5];  // patterns of the target of the running glide
};
