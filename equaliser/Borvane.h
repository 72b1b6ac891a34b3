#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "equaliser/PeakingSection.h"
#include "framework/MusicPlugin.h"
#include "framework/UnitParams.h"

// The stereo five-band equaliser: a tiny noise offset against denormals, the
// bands A to E in order, then the smoothed master gain. 31 parameters:
// "masterGain", then six per band.
class Borvane : public MusicPlugin {
public:
    static constexpr int numSections = 5;

    Borvane();
    ~Borvane() override;

    // Clears the bands' histories; the gain smoother and the noise go on.
    void suspend() override;
    // Two inputs, two outputs; the buffers may be the same. Does nothing for
    // sampleFrames <= 0. Output is limited to the finite float range, and a
    // band whose history was poisoned by non-finite input is cleared at the
    // end of the block.
    void process(const float* const* inputs, float* const* outputs, int32_t sampleFrames) override;

    // Sets the gain smoother for the rate (-3 dB at 20 Hz).
    void sampleRateChanged(double newSampleRate);

    // Bands 0 to 4 (A to E); std::out_of_range for any other index.
    PeakingSection& getSection(int index) { return *sections.at(index); }
    const PeakingSection& getSection(int index) const { return *sections.at(index); }

    double getSmoothedGain() const { return smoothedGain; }
    double getSmoothingCoefficient() const { return smoothingCoefficient; }
    uint32_t getNoiseState() const { return noiseState; }

    GainParam masterGain;

private:
    struct Lane;
    // The noise generator and the gain smoother, carried through a block.
    struct Smoother {
        uint32_t noiseState;
        double gain;
        double target;
        double coefficient;

        // The gain for a sample whose noise offset is n.
        double next(double n)
        {
            gain = gain + ((target + n) - gain) * coefficient;
            return gain;
        }
    };
    void prepareInput(Smoother& smoother, const float* in0, const float* in1, int32_t frames);
    template <int N>
    static void runAtRest(Lane* lanes, Smoother& smoother, const double* x, const double* noise,
                          float* out0, float* out1, int32_t frames);
    void runGliding(Lane* lanes, int count, Smoother& smoother, float* out0, float* out1,
                    int32_t frames);
    static void runWithoutBands(Smoother& smoother, const float* in0, const float* in1,
                                float* out0, float* out1, int32_t frames);

    double smoothedGain = 0.0;
    double smoothingCoefficient = 0.0;
    std::array<std::unique_ptr<PeakingSection>, numSections> sections;
    uint32_t noiseState = 0;

    // Up to scratchFrames frames of interleaved left/right values, and their
    // noise offsets.
    static constexpr int32_t scratchFrames = 256;
    alignas(16) double scratch[2 * scratchFrames];
    double noiseScratch[scratchFrames];
};
