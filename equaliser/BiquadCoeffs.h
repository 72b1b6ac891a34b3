#pragma once

#include <utility>

// A section's coefficients as a design computes them, before they are
// rounded to float: what the rounding costs is measured against these.
struct ExactCoeffs {
    double b0 = 1;
    double feedback1 = 0;
    double feedback2 = 0;
    double feedforward1 = 0;
    double feedforward2 = 0;

    // H(re + j im) as (real, imaginary).
    std::pair<double, double> response(double re, double im) const;
};

// Coefficients of one second-order section in single precision:
//   H(z) = b0 (1 + feedforward1 z^-1 + feedforward2 z^-2)
//             / (1 - feedback1 z^-1 - feedback2 z^-2)
// run in direct form II with the gain applied at the input. A new set is the
// identity.
struct BiquadCoeffs {
    enum class PeakingType { KestroA = 0, KestroB = 1, Orfanidis = 2 };

    float b0 = 1;
    float feedback1 = 0;
    float feedback2 = 0;
    float feedforward1 = 0;
    float feedforward2 = 0;

    // A peaking (bell) section. frequency is the centre as a fraction of the
    // sample rate, octaves the bandwidth (> 0), gain the linear peak gain (> 0).
    void setPeaking(double frequency, double octaves, double gain, PeakingType type);
    // The same design before its coefficients are rounded to float.
    static ExactCoeffs peaking(double frequency, double octaves, double gain, PeakingType type);

    // The designs behind setPeaking. Frequencies and the bandwidth are
    // fractions of the sample rate; all three meet the analogue prototype's
    // gain at 0 Hz, at the centre and at the Nyquist frequency.
    static ExactCoeffs designKestroA(double referenceGain, double lowerEdge, double edgeGain,
                                     double frequency, double gain);
    static ExactCoeffs designKestroB(double referenceGain, double lowerEdge, double edgeGain,
                                     double frequency, double gain);
    static ExactCoeffs designOrfanidis(double referenceGain, double gain, double edgeGain,
                                       double frequency, double bandwidth);

    // The centre setPeaking designs for a centre asked, both fractions of
    // the sample rate: the designs keep it within their limits (near 0.49
    // of the rate at the top). Kestro B's small step around a quarter of the
    // rate is left out.
    static double designedFrequency(double frequency, PeakingType type);

    // H(re + j im) as (real, imaginary); on the unit circle this is the
    // frequency response.
    std::pair<double, double> response(double re, double im) const;
};
