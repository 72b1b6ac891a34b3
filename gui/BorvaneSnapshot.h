// What one frame of the equaliser's editor shows: the 31 parameter values,
// each band's target coefficients and the sample rate, copied as plain
// values. An editor copies it while it holds whatever serialises the plug-in
// (a few hundred bytes, no allocation) and draws from the copy without it.
// Any Borvane fills it: the live plug-in, or a UI-side mirror whose
// parameters follow the host and whose bands design the same targets.
#pragma once

#include "equaliser/BiquadCoeffs.h"

#include <array>
#include <cstdint>

class Borvane;
class PeakingSection;

struct BorvaneSnapshot {
    struct Band {
        double centerFreq = 750.0;
        double peakingGain = 1.0;
        double Q = 1.0;
        bool bypass = false;
        bool useGainCompensation = true;
        BiquadCoeffs::PeakingType type = BiquadCoeffs::PeakingType::KestroB;
        // The design's position in the type parameter's list, for its text.
        int32_t typePosition = 0;
        BiquadCoeffs target;

        void capture(const PeakingSection& band);
    };
    static constexpr int numBands = 5;

    double masterGain = 1.0;
    double sampleRate = 44100.0;
    std::array<Band, numBands> bands;

    void capture(const Borvane& plugin);
};
