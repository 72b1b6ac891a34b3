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
    // end of the block. Runs in SSE2 registers on x86, else processScalar.
    void process(const float* const* inputs, float* const* outputs, int32_t sampleFrames) override;
    // The same block loop in plain C++, for processors without SSE2; it
    // gives the same bits.
    void processScalar(const float* const* inputs, float* const* outputs, int32_t sampleFrames);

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
    // The block loop, in the lanes L (Lanes.h).
    template <class L>
    void run(const float* const* inputs, float* const* outputs, int32_t sampleFrames);

    double smoothedGain = 0.0;
    double smoothingCoefficient = 0.0;
    std::array<std::unique_ptr<PeakingSection>, numSections> sections;
    uint32_t noiseState = 0;

    // The block loop's buffers.
    struct Scratch;
    std::unique_ptr<Scratch> scratch;
};
