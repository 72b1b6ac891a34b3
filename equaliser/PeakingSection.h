#pragma once

#include <array>
#include <string>

#include "equaliser/BiquadCoeffs.h"
#include "equaliser/BandKernel.h"
#include "equaliser/BiquadInterpolator.h"
#include "framework/BoolParam.h"
#include "framework/ListParam.h"
#include "framework/UnitParams.h"

class ParameterList;

// One band of the equaliser: a stereo peaking section and its six
// parameters, registered under the band's prefix ("A:centerFreq",
// "A:peakingGain", ...). Every change of a parameter redesigns the target and
// glides the working coefficients to it over 20 ms. Not safe for concurrent
// use: the caller serialises parameter changes with processing.
class PeakingSection {
    double sampleRate = 44100.0;

public:
    PeakingSection(ParameterList* list, const std::string& idPrefix, const std::string& namePrefix);
    ~PeakingSection();

    PeakingSection(const PeakingSection&) = delete;
    PeakingSection& operator=(const PeakingSection&) = delete;

    // Stores the rate, clears the history and redesigns.
    void sampleRateChanged(double newSampleRate);
    // Designs the target for the present parameters and starts a 20 ms glide.
    void recalculate();
    // Finishes the glide but for its last step and clears the history.
    void reset();
    // Filters one stereo pair in place. A bypassed band leaves the pair, its
    // glide and its history untouched.
    void processFrame(double& left, double& right);

    const BiquadCoeffs& getTarget() const { return target; }
    // The target as its design computes it, before rounding to float
    // (loudness compensation included).
    ExactCoeffs getExactTarget() const;
    const BiquadCoeffs& getActive() const { return kernel.getActive(); }
    const BiquadInterpolator& getInterpolator() const { return kernel.getGlide(); }
    // Left w[n-2], left w[n-1], right w[n-2], right w[n-1].
    const BandKernel::History& getState() const { return kernel.getHistory(); }
    // The glide, working coefficients and history, for the plug-in's block
    // loop; parameters change them only through recalculate.
    BandKernel& getKernel() { return kernel; }
    double getSampleRate() const { return sampleRate; }
    // The centre in Hz that the present design is made for: centerFreq,
    // unless that lies beyond what the design takes at this rate.
    double getDesignedCenter() const;

    FrequencyParam centerFreq;
    RelativeGainParam peakingGain;
    QParam Q;
    OnOffParam bypass;
    OnOffParam useGainCompensation;
    ListParam<BiquadCoeffs::PeakingType> type;

private:
    // The factor loudness compensation scales the section by: 1 when off.
    double compensation() const;

    void onChange(double) { recalculate(); }
    void onTypeChange(BiquadCoeffs::PeakingType) { recalculate(); }
    void onSwitchChange(bool) { recalculate(); }

    BandKernel kernel;
    BiquadCoeffs target;
};
