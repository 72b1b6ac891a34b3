/*
 * Drives a whole equaliser and, separately, the bare coefficient designs over fixed inputs, and
 * folds the results into one 64-bit hash each. The hash depends on the order of mixing, so
 * reordering a loop, a band or a channel changes the result just as a changed sample does.
 */
#include "GoldenScenario.h"

#include <cmath>

#include "equaliser/Borvane.h"
#include "equaliser/FilterHelpers.h"

using Type = BiquadCoeffs::PeakingType;

void setBand(Borvane& plugin, int index, double centre, double gain, double Q, Type type,
             bool compensate)
{
    PeakingSection& s = plugin.getSection(index);
    s.centerFreq.setValue(centre);
    s.peakingGain.setValue(gain);
    s.Q.setValue(Q);
    s.type.setValue(type);
    s.useGainCompensation.setValue(compensate);
}

void setAllBands(Borvane& plugin)
{
    setBand(plugin, 0, 60, 2.5, 0.7, Type::KestroA);
    setBand(plugin, 1, 400, 0.3, 2.0, Type::KestroB);
    setBand(plugin, 2, 2500, 5.0, 4.0, Type::Orfanidis);
    setBand(plugin, 3, 7000, 0.6, 1.0, Type::KestroA, false);
    setBand(plugin, 4, 14000, 3.0, 0.4, Type::Orfanidis);
}

uint64_t renderGoldenScenario(std::vector<float>* picks)
{
    Borvane p;
    setAllBands(p);

    uint64_t hash = hashStart;
    std::vector<float> left(512), right(512), outLeft(512), outRight(512);
    for (int round = 0; round < 8; ++round) {
        // The changes fall between two blocks, after 1536 frames, so the filters carry their
        // history into them.
        if (round == 3) {
            p.getSection(1).peakingGain.setValue(6.0);
            p.getSection(3).type.setValue(Type::Orfanidis);
            p.masterGain.setValue(0.7);
        }
        // Each round has its own seed, 1000 to 1007, so no block repeats.
        goldenNoise(1000 + static_cast<uint32_t>(round), left.data(), right.data(), 512);
        const float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        p.process(in, out, 512);
        for (int i = 0; i < 512; ++i) {
            mixHash(hash, outLeft[i]);
            mixHash(hash, outRight[i]);
        }
        // Appends two samples a round, 16 in all, without clearing what the vector held.
        if (picks) {
            picks->push_back(outLeft[100]);
            picks->push_back(outRight[511]);
        }
    }
    return hash;
}

uint64_t hashDesignSweep()
{
    uint64_t hash = hashStart;
    for (double sampleRate : {8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0}) {
        for (int fi = 0; fi <= 60; ++fi) {
            // Logarithmic from 20 Hz to 20 kHz: fi = 20 gives 200 Hz.
            const double centre = 20.0 * std::pow(1000.0, fi / 60.0);
            for (int qi = 0; qi <= 20; ++qi) {
                // Q runs from 0.0625 to 32 in equal ratios.
                const double octaves = octavesFromQ(0.0625 * std::pow(512.0, qi / 20.0));
                for (int gi = 0; gi <= 8; ++gi) {
                    // Gain runs from 0.125 to 8, with gi = 4 at about unity.
                    const double gain = 0.125 * std::pow(64.0, gi / 8.0);
                    for (Type type : {Type::KestroA, Type::KestroB, Type::Orfanidis}) {
                        BiquadCoeffs c;
                        // The centre is passed as a fraction of the rate and is not limited here:
                        // 20 kHz at 8 kHz gives 2.5.
                        c.setPeaking(centre / sampleRate, octaves, gain, type);
                        mixHash(hash, c);
                    }
                }
            }
        }
    }
    // Rates from 100 Hz to 100 kHz, with the cutoff held at 20 Hz.
    for (int i = 1; i <= 1000; ++i)
        mixHash(hash, onePoleCoefficient(100.0 * i, 20.0));
    return hash;
}
