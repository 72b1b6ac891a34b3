#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "equaliser/BiquadInterpolator.h"
#include "equaliser/PeakingSection.h"

// Every section a band can be asked for, at every rate from 8 kHz to 384 kHz,
// must be stable: the glide relies on positive quantities, and a pole on or
// outside the unit circle would ring or blow up for good.

namespace {

using Type = BiquadCoeffs::PeakingType;

bool polesInside(const BiquadCoeffs& c)
{
    // z^2 + a1 z + a2 with a1 = -feedback1, a2 = -feedback2.
    const double a1 = -c.feedback1, a2 = -c.feedback2;
    return std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}

bool glideQuantitiesPositive(const BiquadCoeffs& c)
{
    uint32_t patterns[5];
    BiquadInterpolator::toPatterns(c, patterns);
    for (uint32_t p : patterns) {
        if (p == 0 || p >= 0x7F800000)  // negative, zero, infinite or NaN
            return false;
    }
    return true;
}

void configure(PeakingSection& band, double sampleRate, double centre, double Q, double gain,
               Type type)
{
    band.sampleRateChanged(sampleRate);
    band.centerFreq.setValue(centre);
    band.Q.setValue(Q);
    band.peakingGain.setValue(gain);
    band.type.setValue(type);
}

TEST(Stability, EveryBandSettingIsStableAtEveryRate)
{
    // Hosts may go beyond 384 kHz; the sample rate parameter allows 1 MHz.
    const double rates[] = {8000, 22050, 44100, 48000, 96000, 192000, 384000, 768000, 1000000};
    const double Qs[] = {0.0625, 32, 0.7};
    const double gains[] = {0.125, 8, 0.999, 1.0011};
    for (double sr : rates) {
        // The extremes, a few between, and the fractions of the rate where
        // the designs' matching points coincide.
        std::vector<double> centres = {20, 25, 30, 20000, 1000, 3900, 5500, 11000, 15000};
        for (double fraction : {0.5, 0.25, 1.0 / 3.0, 0.125}) {
            if (sr * fraction <= 20000)
                centres.push_back(sr * fraction);
        }
        for (double centre : centres) {
            for (double Q : Qs) {
                for (double gain : gains) {
                    for (Type type : {Type::KestroA, Type::KestroB, Type::Orfanidis}) {
                        PeakingSection band(nullptr, "", "");
                        configure(band, sr, centre, Q, gain, type);
                        const BiquadCoeffs& c = band.getTarget();
                        EXPECT_TRUE(polesInside(c) && glideQuantitiesPositive(c))
                            << sr << " Hz: centre " << centre << ", Q " << Q << ", gain " << gain
                            << ", type " << int(type) << ": " << c.b0 << " " << c.feedback1 << " "
                            << c.feedback2 << " " << c.feedforward1 << " " << c.feedforward2;
                    }
                }
            }
        }
    }
}

// Full-scale noise into the band at its extremes, then silence: the output
// must die away.
TEST(Stability, NoiseBurstDecaysToSilence)
{
    const double rates[] = {8000, 22050, 44100, 48000, 96000, 192000, 384000};
    for (double sr : rates) {
        for (double centre : {20.0, 20000.0}) {
            for (double Q : {0.0625, 32.0}) {
                for (double gain : {0.125, 8.0}) {
                    for (Type type : {Type::KestroA, Type::KestroB, Type::Orfanidis}) {
                        PeakingSection band(nullptr, "", "");
                        configure(band, sr, centre, Q, gain, type);
                        band.reset();

                        uint32_t noise = 12345;
                        for (int i = 0; i < 4096; ++i) {
                            noise = noise * 1664525u + 1013904223u;
                            double l = noise / 2147483648.0 - 1.0, r = -l;
                            band.processFrame(l, r);
                        }
                        // Narrow low bands at high rates ring for millions of
                        // samples; judge the level over stretches longer than
                        // a period of the lowest centre.
                        double level = 1.0;
                        for (int chunk = 0; chunk < 2000 && level > 1e-9; ++chunk) {
                            level = 0.0;
                            for (int i = 0; i < 65536; ++i) {
                                double l = 0, r = 0;
                                band.processFrame(l, r);
                                level = std::max(level, std::fabs(l) + std::fabs(r));
                            }
                            if (!(level < 1e9))
                                break;
                        }
                        EXPECT_LE(level, 1e-9) << sr << " Hz: centre " << centre << ", Q " << Q
                                               << ", gain " << gain << ", type " << int(type);
                    }
                }
            }
        }
    }
}

}  // namespace
