#pragma once

#include <cstdint>
#include <cstring>

#include "equaliser/BiquadCoeffs.h"
#include "equaliser/Lanes.h"

// Glides a section's working coefficients toward a target over a number of
// samples. It steps five positive quantities derived from the coefficients
// (q0 = b0, q1 = 1 - a2, q2 = 1 + a1 + a2, q3 = 1 - b2/b0, q4 = 1 + (b1 + b2)/b0,
// each offset by k - 1) through their float bit patterns as integers, which
// is close to a geometric glide and keeps the five quantities positive on the
// way. The increments are truncated, so a glide ends short of its target by
// fewer units than it has steps.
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
            std::memcpy(current, landing, sizeof current);
        } else {
            for (int i = 0; i < 5; ++i)
                current[i] += increment[i];
        }
        fromPatterns(current, out);
    }
    // Advances up to count steps, always leaving one for the next tick.
    void skip(int32_t count);
    void finish() { skip(remaining); }

    int32_t getRemaining() const { return remaining; }
    // Bit patterns, as unsigned numbers so that stepping them wraps.
    const uint32_t* getCurrent() const { return current; }
    const uint32_t* getIncrement() const { return increment; }
    // Where the running glide ends: the last step sets current to these.
    const uint32_t* getLanding() const { return landing; }

    // The five glide quantities' bit patterns of c.
    static void toPatterns(const BiquadCoeffs& c, uint32_t patterns[5]);
    // The coefficients at the position given by five bit patterns.
    static void fromPatterns(const uint32_t patterns[5], BiquadCoeffs& out)
    {
        const WideCoeffs<double> c = coefficientsAt<double>(
            floatOf(patterns[0]), floatOf(patterns[1]), floatOf(patterns[2]),
            floatOf(patterns[3]), floatOf(patterns[4]));
        out.b0 = static_cast<float>(c.b0);
        out.feedback1 = static_cast<float>(c.feedback1);
        out.feedback2 = static_cast<float>(c.feedback2);
        out.feedforward1 = static_cast<float>(c.feedforward1);
        out.feedforward2 = static_cast<float>(c.feedforward2);
    }
    // The inverse of the glide quantities, on q0..q4 widened to doubles in
    // lanes of type D: computed in double, each result rounded to float
    // precision; b0 is q0 itself. Every path of the plug-in uses this one.
    template <class D>
    static WideCoeffs<D> coefficientsAt(D q0, D q1, D q2, D q3, D q4)
    {
        const D dk(static_cast<double>(k)), d2k(static_cast<double>(twoK));
        return {q0, roundToFloat((d2k - q2) - q1), roundToFloat(q1 - dk),
                roundToFloat((q3 + q4) - d2k), roundToFloat(dk - q3)};
    }

private:
    static float floatOf(uint32_t bits)
    {
        float x;
        std::memcpy(&x, &bits, sizeof x);
        return x;
    }

    uint32_t current[5];
    int32_t remaining = 0;
    uint32_t increment[5] = {0, 0, 0, 0, 0};
    uint32_t landing[5];
};
