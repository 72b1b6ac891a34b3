#include "GoldenScenario.h"

#include <cstring>

#include "equaliser/Borvane.h"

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

    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    std::vector<float> left(512), right(512), outLeft(512), outRight(512);
    for (int round = 0; round < 8; ++round) {
        if (round == 3) {
            p.getSection(1).peakingGain.setValue(6.0);
            p.getSection(3).type.setValue(Type::Orfanidis);
            p.masterGain.setValue(0.7);
        }
        uint32_t seed = 1000 + round;
        for (int i = 0; i < 512; ++i) {
            seed = seed * 1664525u + 1013904223u;
            left[i] = 0.5f * static_cast<float>(seed / 2147483648.0 - 1.0);
            seed = seed * 1664525u + 1013904223u;
            right[i] = 0.5f * static_cast<float>(seed / 2147483648.0 - 1.0);
        }
        const float* in[2] = {left.data(), right.data()};
        float* out[2] = {outLeft.data(), outRight.data()};
        p.process(in, out, 512);
        for (int i = 0; i < 512; ++i) {
            for (float v : {outLeft[i], outRight[i]}) {
                uint32_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                hash = (hash ^ bits) * 1099511628211ull;
            }
        }
        if (picks) {
            picks->push_back(outLeft[100]);
            picks->push_back(outRight[511]);
        }
    }
    return hash;
}
