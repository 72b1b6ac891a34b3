/*
 * Checks the coefficients of three peaking designs through their frequency response, against an
 * analogue prototype, against fixed numbers and against each other. Frequencies are fractions of
 * the sample rate, so 0.5 is Nyquist, and gains are linear factors unless a name says dB. Most
 * tests build a filter with peaking() and measure it with magnitude(). Where an input should be
 * replaced by a limit, the results are compared bit for bit with those of the limit itself.
 */
#include "equaliser/BiquadCoeffs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "equaliser/FilterHelpers.h"

namespace {

using Type = BiquadCoeffs::PeakingType;
constexpr double twoPi = 6.283185307179586;
const Type allTypes[] = {Type::KestroA, Type::KestroB, Type::Orfanidis};

// |H| at a frequency given as a fraction of the sample rate.
double magnitude(const BiquadCoeffs& c, double f)
{
    // The response is evaluated from the cosine and sine of the angular frequency and comes back
    // as real and imaginary parts.
    const auto h = c.response(std::cos(twoPi * f), std::sin(twoPi * f));
    return std::hypot(h.first, h.second);
}

double dB(double x) { return 20.0 * std::log10(x); }

BiquadCoeffs peaking(double f, double Q, double gain, Type type)
{
    // setPeaking takes the bandwidth in octaves, so Q is converted first.
    BiquadCoeffs c;
    c.setPeaking(f, octavesFromQ(Q), gain, type);
    return c;
}

// |Ha| of the analogue prototype whose band edge gain sqrt(G) lies at the
// lower edge fL, at the frequency f (all fractions of the sample rate).
double analogue(double f0, double fL, double G, double f)
{
    const double w0 = twoPi * f0, wL = twoPi * fL, w = twoPi * f;
    // The square of the edge gain sqrt(G), which is G itself.
    const double GBs = G;
    const double u = wL * wL - w0 * w0;
    // Solves |Ha|^2 = GBs at wL for the squared bandwidth term. With G = 4 it is u^2 * 3 / (wL^2 *
    // 12), or u^2 / (4 wL^2). G must not be 1, as that gives 0 / 0.
    const double beta2 = u * u * (GBs - 1.0) / (wL * wL * (G * G - GBs));
    const double v = w * w - w0 * w0;
    // At f0 the v terms vanish and the result is G; at zero frequency the beta2 terms vanish and
    // it is 1.
    return std::sqrt((v * v + G * G * beta2 * w * w) / (v * v + beta2 * w * w));
}

bool sameBits(const BiquadCoeffs& a, const BiquadCoeffs& b)
{
    // Comparing bytes is stricter than ==, since it tells 0 from -0 and allows no rounding
    // difference.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(BiquadCoeffs, IdentityPassesEverything)
{
    const BiquadCoeffs c;
    for (double f : {0.0, 0.1, 0.25, 0.5}) {
        const auto h = c.response(std::cos(twoPi * f), std::sin(twoPi * f));
        EXPECT_DOUBLE_EQ(h.first, 1.0);
        EXPECT_NEAR(h.second, 0.0, 1e-15);
    }
}

TEST(BiquadCoeffs, EveryDesignMeetsDcCentreAndNyquistGains)
{
    const double sr = 44100, fc = 1000 / sr;
    for (Type type : allTypes) {
        for (double gainDb : {12.0, -12.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << ", " << gainDb << " dB");
            const double G = std::pow(10.0, gainDb / 20.0);
            const BiquadCoeffs c = peaking(fc, 1.0, G, type);
            EXPECT_NEAR(dB(magnitude(c, 0.0)), 0.0, 2e-4);
            EXPECT_NEAR(dB(magnitude(c, fc)), gainDb, 2e-4);
            // The centre is the extremum.
            for (double ratio : {0.98, 1.02})
                EXPECT_LT(std::fabs(dB(magnitude(c, fc * ratio))), std::fabs(gainDb));
            // Nyquist gain of the analogue prototype.
            const double fL = fc * edgeRatioFromOctaves(octavesFromQ(1.0));
            EXPECT_NEAR(dB(magnitude(c, 0.5)), dB(analogue(fc, fL, G, 0.5)), 2e-4);
        }
        // A gain of 10^0.6 is 12 dB. The expected Nyquist gain is a literal here, so this check
        // does not depend on analogue().
        EXPECT_NEAR(dB(magnitude(peaking(fc, 1.0, std::pow(10.0, 0.6), type), 0.5)), 0.0333, 5e-4);
    }
}

TEST(BiquadCoeffs, CutIsTheInverseOfTheBoost)
{
    for (Type type : allTypes) {
        for (double G : {8.0, 2.5, 1.2}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << ", gain " << G);
            const BiquadCoeffs boost = peaking(0.05, 2.0, G, type);
            const BiquadCoeffs cut = peaking(0.05, 2.0, 1.0 / G, type);
            // Inverting the filter swaps numerator and denominator. The feedback terms are stored
            // with the opposite sign to the denominator's, hence the minus signs, and b0 is a
            // factor outside the numerator, so it becomes its reciprocal.
            EXPECT_NEAR(cut.b0, 1.0 / boost.b0, 2e-6);
            EXPECT_NEAR(cut.feedforward1, -boost.feedback1, 2e-6);
            EXPECT_NEAR(cut.feedforward2, -boost.feedback2, 2e-6);
            EXPECT_NEAR(cut.feedback1, -boost.feedforward1, 2e-6);
            EXPECT_NEAR(cut.feedback2, -boost.feedforward2, 2e-6);
        }
    }
}

TEST(BiquadCoeffs, GainsNearUnityAreDesignedAsASlightCut)
{
    for (Type type : allTypes) {
        SCOPED_TRACE(testing::Message() << "type " << int(type));
        // The substitute gain is the float 0.999 widened to double, which differs slightly from
        // the double 0.999 in the list below. Equal bits for both show that the gain is replaced
        // before the design is computed.
        const BiquadCoeffs reference = peaking(0.02, 1.0, static_cast<double>(0.999f), type);
        for (double G : {1.0, 1.0005, 0.9995, 1.001, 0.999})
            EXPECT_TRUE(sameBits(peaking(0.02, 1.0, G, type), reference)) << "gain " << G;
        // 20 log10(0.999) is about -0.0087 dB.
        EXPECT_NEAR(dB(magnitude(reference, 0.02)), -0.0087, 1e-4);

        // Just outside the replaced range of 0.001 either side of 1, so the requested gain must be
        // kept, here about 0.0095 dB.
        const BiquadCoeffs slight = peaking(0.02, 1.0, 1.0011, type);
        EXPECT_FALSE(sameBits(slight, reference));
        EXPECT_NEAR(dB(magnitude(slight, 0.02)), dB(1.0011), 1e-4);
    }
}

TEST(BiquadCoeffs, KestroAMatchesNyquistGainAtTheMirroredFrequency)
{
    for (double f0 : {0.05, 0.12, 0.2}) {
        for (double G : {6.0, 0.3}) {
            const BiquadCoeffs c = peaking(f0, 0.7, G, Type::KestroA);
            // w0^2 / pi as a fraction of the sample rate.
            const double mirrored = 2.0 * f0 * f0;
            EXPECT_NEAR(magnitude(c, mirrored), magnitude(c, 0.5), 2e-6)
                << "centre " << f0 << ", gain " << G;
        }
    }
}

TEST(BiquadCoeffs, KestroBMatchesTheAnalogueGainAtAQuarterOfTheRate)
{
    // The centre is about 0.272, a little above the quarter-rate matching point at 11025 Hz, and
    // the gain is 15 dB.
    const double sr = 44100, fc = 12000 / sr, G = std::pow(10.0, 0.75);
    const BiquadCoeffs c = peaking(fc, 2.0, G, Type::KestroB);
    const double fL = fc * edgeRatioFromOctaves(octavesFromQ(2.0));
    EXPECT_NEAR(magnitude(c, 0.25), analogue(fc, fL, G, 0.25), 1e-5);
    EXPECT_NEAR(magnitude(c, 0.25), 4.4256, 1e-4);
}

TEST(BiquadCoeffs, OrfanidisCrossesTheEdgeGainOneBandwidthApart)
{
    const double sr = 44100;
    const BiquadCoeffs c = peaking(1000 / sr, 1.0, std::pow(10.0, 0.6), Type::Orfanidis);
    // Half the 12 dB peak in decibels, which is the linear edge gain sqrt(G).
    const double edgeDb = 6.0;
    // Bisect |H| = +6 dB below and above the centre.
    auto crossing = [&](double lo, double hi) {
        // Notes which side of the edge gain lo starts on: below it when searching up to the
        // centre, above it when searching away from the centre. Each step keeps lo on that side,
        // so one loop serves both slopes.
        const bool rising = dB(magnitude(c, lo / sr)) < edgeDb;
        // Sixty halvings shrink the interval past double precision.
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (lo + hi);
            if ((dB(magnitude(c, mid / sr)) < edgeDb) == rising)
                lo = mid;
            else
                hi = mid;
        }
        return 0.5 * (lo + hi);
    };
    const double lower = crossing(100, 1000), upper = crossing(1000, 10000);
    EXPECT_NEAR(lower, 617.74, 0.01);
    EXPECT_NEAR(upper, 1617.74, 0.01);
    // With Q = 1 the bandwidth equals the centre frequency, 1000 Hz.
    EXPECT_NEAR(upper - lower, 1000.0, 0.01);
}

TEST(BiquadCoeffs, CentreAndBandwidthAreLimitedBelowNyquist)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the design functions can be called directly with inputs
        // beyond their limits. The argument order differs: the Kestro designs take the lower edge
        // second and the centre fourth, while Orfanidis takes the peak gain second, then the
        // centre fourth and the bandwidth fifth.
        ExactCoeffs (*design)(double, double, double, double, double);
        double high[5], limited[5];
    };
    // Widened from float because the bitwise comparison needs exactly the double that the design
    // substitutes; the double 0.49 is a different number.
    const double limit049 = static_cast<double>(0.49f);
    const Case cases[] = {
        {"Kestro A centre", &BiquadCoeffs::designKestroA, {1, 0.3, 2, 0.6, 4},
         {1, 0.3, 2, limit049, 4}},
        {"Kestro A lower edge", &BiquadCoeffs::designKestroA, {1, 0.485, 2, 0.6, 4},
         {1, static_cast<double>(0.48f), 2, limit049, 4}},
        {"Kestro B centre", &BiquadCoeffs::designKestroB, {1, 0.3, 2, 0.6, 4},
         {1, 0.3, 2, 0.495, 4}},
        {"Orfanidis centre", &BiquadCoeffs::designOrfanidis, {1, 4, 2, 0.7, 0.1},
         {1, 4, 2, limit049, 0.1}},
        {"Orfanidis bandwidth", &BiquadCoeffs::designOrfanidis, {1, 4, 2, 0.2, 0.8},
         {1, 4, 2, 0.2, limit049}},
    };
    for (const Case& c : cases) {
        const ExactCoeffs a = c.design(c.high[0], c.high[1], c.high[2], c.high[3], c.high[4]);
        const ExactCoeffs b = c.design(c.limited[0], c.limited[1], c.limited[2], c.limited[3], c.limited[4]);
        EXPECT_TRUE(std::isfinite(a.b0)) << c.what;
        // Identical bits mean that an input over the limit is designed exactly as the limit is.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << c.what;
    }
}

TEST(BiquadCoeffs, CentresBelowTwentyHertzAt384kHzAreDesignedThere)
{
    // The floor is a fraction of the rate, not a frequency in Hz, so 20 Hz at 768 kHz gets the
    // design of twice that fraction.
    const double lowest = 20.0 / 384000.0;
    for (Type type : allTypes) {
        for (double Q : {0.0625, 1.0, 32.0}) {
            const BiquadCoeffs limit = peaking(lowest, Q, 0.125, type);
            EXPECT_TRUE(sameBits(peaking(20.0 / 768000.0, Q, 0.125, type), limit));
            EXPECT_TRUE(sameBits(peaking(1e-7, Q, 0.125, type), limit));
            // One percent above the floor must already give other coefficients, which shows that
            // the limit does not reach higher than it should.
            EXPECT_FALSE(sameBits(peaking(lowest * 1.01, Q, 0.125, type), limit));
        }
    }
}

TEST(BiquadCoeffs, KestroBAtAQuarterOfTheRateStaysFinite)
{
    // Its quarter-rate match is 0 / 0 there, and just beside it the terms
    // cancel to noise: 11025 Hz at 44.1 kHz gave NaN coefficients.
    for (double G : {8.0, 0.125, 1.0, 2.0}) {
        for (double Q : {0.0625, 1.0, 32.0}) {
            // A reference close enough to the quarter rate to have nearly the same coefficients,
            // yet far enough away for the direct formula to be accurate.
            const BiquadCoeffs away = peaking(0.25 - 2e-4, Q, G, Type::KestroB);
            for (double offset : {0.0, -1e-12, 1e-12, -1e-9, 1e-9, -1e-7, 1e-7, -1e-5, 1e-5}) {
                SCOPED_TRACE(testing::Message() << "gain " << G << ", Q " << Q << ", centre 0.25 + "
                                                << offset);
                const BiquadCoeffs c = peaking(0.25 + offset, Q, G, Type::KestroB);
                // The tolerance for b0 is relative because b0 scales with the gain; the others get
                // an absolute one.
                EXPECT_NEAR(c.b0, away.b0, 0.01 * away.b0);
                EXPECT_NEAR(c.feedback1, away.feedback1, 0.01);
                EXPECT_NEAR(c.feedback2, away.feedback2, 0.01);
                EXPECT_NEAR(c.feedforward1, away.feedforward1, 0.01);
                EXPECT_NEAR(c.feedforward2, away.feedforward2, 0.01);
                // A gain of 1 is designed as the slight cut, so its centre is expected at about
                // -0.0087 dB.
                const double designed = G == 1.0 ? static_cast<double>(0.999f) : G;
                EXPECT_NEAR(dB(magnitude(c, 0.25)), dB(designed), 0.01);
            }
        }
    }
}

TEST(BiquadCoeffs, OrfanidisWithTheBandEdgeOnNyquistStaysFinite)
{
    // Centre 0.25, bandwidth 0.375: the prototype's upper edge is exactly at
    // the Nyquist frequency, where the textbook expression is 0 * infinity.
    for (double G : {8.0, 0.125, 0.999}) {
        BiquadCoeffs c, below;
        c.designOrfanidis(1.0, G, std::sqrt(G), 0.25, 0.375);
        below.designOrfanidis(1.0, G, std::sqrt(G), 0.25, 0.375 - 1e-14);
        EXPECT_NEAR(c.b0, below.b0, 1e-5) << "gain " << G;
        EXPECT_NEAR(c.feedback1, below.feedback1, 1e-5);
        EXPECT_NEAR(c.feedback2, below.feedback2, 1e-5);
        EXPECT_NEAR(c.feedforward1, below.feedforward1, 1e-5);
        EXPECT_NEAR(c.feedforward2, below.feedforward2, 1e-5);
    }
}

}  // namespace
