/*
 * Pins the conversions between Q, octaves and band-edge ratio, and the one-pole coefficient, to
 * known numbers. The conversions are also run against each other, so an error in one direction
 * shows even where no number is listed.
 */
#include "equaliser/FilterHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FilterHelpers, OctavesFromQMatchesTheClosedFormToSinglePrecision)
{
    struct Case {
        double Q, octaves;
    };
    for (const Case& c : {Case{1.0, 1.3884838}, Case{2.0, 0.71403735}, Case{32.0, 0.04508236},
                          Case{0.0625, 8.0112057}})
        EXPECT_FLOAT_EQ(octavesFromQ(c.Q), c.octaves) << "Q " << c.Q;

    for (double Q = 0.0625; Q <= 32.0; Q *= 1.37) {
        const double exact = 2.0 / std::log(2.0) * std::asinh(1.0 / (2.0 * Q));
        // The fixed part of the tolerance matters at high Q, where the octaves are few; the
        // relative part takes over at low Q.
        EXPECT_NEAR(octavesFromQ(Q), exact, 2e-7 + exact * 1e-6) << "Q " << Q;
    }
}

TEST(FilterHelpers, EdgeRatiosAndQConvertIntoEachOther)
{
    EXPECT_FLOAT_EQ(edgeRatioFromOctaves(octavesFromQ(1.0)), 0.618034f);
    EXPECT_NEAR(edgeRatioFromQ(1.0), 0.618034, 1e-6);
    // Expected is r / |1 - r * r|: 0.5 / 0.75 and 2 / 3 agree, so either edge gives the same Q.
    EXPECT_DOUBLE_EQ(qFromEdgeRatio(0.5), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(qFromEdgeRatio(2.0), 2.0 / 3.0);

    for (double Q : {0.0625, 0.3, 1.0, 4.5, 32.0}) {
        EXPECT_FLOAT_EQ(qFromEdgeRatio(edgeRatioFromQ(Q)), Q) << "Q " << Q;
        const double r = edgeRatioFromOctaves(octavesFromQ(Q));
        EXPECT_EQ(r, static_cast<float>(r)) << "rounded to single precision";
        EXPECT_NEAR(r, edgeRatioFromQ(Q), 1e-6);
    }
}

TEST(FilterHelpers, OnePoleCoefficient)
{
    struct Case {
        double sampleRate, frequency, coefficient;
    };
    // The values fit sqrt(y * y + 2 * y) - y, with y = 1 - cos(2 pi f / rate) up to half the rate
    // and y = 8 (f / rate)^2 above it. At 40 Hz y is 2, giving 0.8284271. Cutoffs of zero or below
    // give 0.
    for (const Case& c : {Case{44100, 20, 0.0028454592}, Case{48000, 20, 0.0026145684},
                          Case{96000, 20, 0.0013081404}, Case{40, 20, 0.8284271},
                          Case{20, 20, 0.9442719}, Case{1, 20, 0.9998438}, Case{44100, 0, 0.0},
                          Case{44100, -5, 0.0}})
        EXPECT_NEAR(onePoleCoefficient(c.sampleRate, c.frequency), c.coefficient, 1e-7 * c.coefficient + 1e-10)
            << c.sampleRate << " Hz, cutoff " << c.frequency;

    // Both branches meet at half the sample rate.
    EXPECT_NEAR(onePoleCoefficient(1.0, 0.5 - 1e-9), onePoleCoefficient(1.0, 0.5), 1e-8);
}

}  // namespace
