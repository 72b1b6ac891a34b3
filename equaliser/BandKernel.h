#pragma once

#include <array>
#include <cstdint>

#include "equaliser/BiquadCoeffs.h"
#include "equaliser/BiquadInterpolator.h"
#include "equaliser/Lanes.h"

// A band's per-sample work: the coefficient glide, the working coefficients
// and the stereo history, with the step that filters one sample pair. The
// plug-in's block loops run the same glide and the same filter step on wider
// lanes, so they compute what step computes, bit for bit.
class BandKernel {
public:
    // Left w[n-2], left w[n-1], right w[n-2], right w[n-1].
    using History = std::array<double, 4>;

    // The section's direct-form II step on x, in lanes of type D; s1 holds
    // w[n-1] and s2 w[n-2].
    template <class D>
    static D filter(const WideCoeffs<D>& c, D x, D& s1, D& s2)
    {
        const D w = c.b0 * x + c.feedback1 * s1 + c.feedback2 * s2;
        const D y = w + c.feedforward1 * s1 + c.feedforward2 * s2;
        s2 = s1;
        s1 = w;
        return y;
    }

    // One sample pair: the glide's step, then the filter on left and right.
    void step(double& left, double& right)
    {
        glide.tick(active);
        const WideCoeffs<double> c = {active.b0, active.feedback1, active.feedback2,
                                      active.feedforward1, active.feedforward2};
        left = filter(c, left, history[1], history[0]);
        right = filter(c, right, history[3], history[2]);
    }

    void setTarget(const BiquadCoeffs& target, int32_t steps) { glide.setTarget(target, steps); }
    // Finishes the glide but for its last step and clears the history.
    void reset()
    {
        glide.finish();
        history = {0.0, 0.0, 0.0, 0.0};
    }

    // For a block loop that took `steps` glide steps in its own registers
    // (at most the remaining ones): moves the glide on by as many and sets
    // the working coefficients to the new position.
    void advance(int32_t steps)
    {
        if (steps <= 0)
            return;
        glide.skip(steps - 1);
        glide.tick(active);
    }
    void setHistory(const History& h) { history = h; }

    const BiquadInterpolator& getGlide() const { return glide; }
    const BiquadCoeffs& getActive() const { return active; }
    const History& getHistory() const { return history; }

private:
    BiquadInterpolator glide;
    BiquadCoeffs active;
    History history = {0.0, 0.0, 0.0, 0.0};
};
