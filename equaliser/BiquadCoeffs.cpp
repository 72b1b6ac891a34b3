#include "equaliser/BiquadCoeffs.h"

#include <cmath>

namespace {
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr double pi2 = 9.869604401089358;
constexpr double pi4 = 97.40909103400243;
constexpr double twoPi2 = 19.739208802178716;

// Nearest single-precision value, widened back: the designs name the points
// where a value is rounded to float, and only those.
double toFloat(double x) { return static_cast<float>(x); }

// The Orfanidis design as published has no limits: a centre at or above the
// Nyquist frequency, or a bandwidth of half the sample rate or more, puts
// tan(w0 / 2) or tan(dw / 2) outside its meaningful range and can leave a
// pole on or outside the unit circle. With these limits (the centre limit is
// Kestro A's) every section a band can ask for is stable at 8 to 384 kHz.
constexpr double orfanidisMaxFrequency = static_cast<double>(0.49f);
constexpr double kestroAMaxFrequency = static_cast<double>(0.49f);
// As a fraction of the Nyquist frequency.
constexpr double kestroBMaxCentre = 0.99;
constexpr double orfanidisMaxBandwidth = static_cast<double>(0.49f);

// Single-precision coefficients cannot hold a lower centre: above 384 kHz a
// 20 Hz band would get a pole on z = 1. Below this the section is designed as
// a 20 Hz band at 384 kHz is.
constexpr double minimumFrequency = 20.0 / 384000.0;

// Kestro B matches the prototype at a quarter of the sample rate. With the
// centre there the match is 0 / 0, and within about 1e-5 of it (as a fraction
// of the Nyquist frequency) the terms cancel to noise. A centre closer than
// this is designed at this distance, 2.2 Hz at 44.1 kHz.
constexpr double kestroBQuarterGap = 1e-4;
}  // namespace

void BiquadCoeffs::setPeaking(double frequency, double octaves, double gain, PeakingType type)
{
    const ExactCoeffs exact = peaking(frequency, octaves, gain, type);
    b0 = static_cast<float>(exact.b0);
    feedback1 = static_cast<float>(exact.feedback1);
    feedback2 = static_cast<float>(exact.feedback2);
    feedforward1 = static_cast<float>(exact.feedforward1);
    feedforward2 = static_cast<float>(exact.feedforward2);
}

ExactCoeffs BiquadCoeffs::peaking(double frequency, double octaves, double gain, PeakingType type)
{
    // A unity gain would divide by zero in every design: design a slight cut.
    if (std::fabs(gain - 1.0) < static_cast<double>(0.001f))
        gain = static_cast<double>(0.999f);
    if (frequency < minimumFrequency)
        frequency = minimumFrequency;
    const double edgeGain = std::sqrt(toFloat(gain));
    const double halfOctaves = toFloat(octaves / 2.0);

    switch (type) {
    case PeakingType::Orfanidis: {
        const double up = toFloat(std::pow(2.0, halfOctaves));
        const double down = toFloat(std::pow(0.5, halfOctaves));
        return designOrfanidis(1.0, gain, edgeGain, frequency, frequency * toFloat(up - down));
    }
    case PeakingType::KestroB:
        return designKestroB(1.0, frequency * toFloat(std::pow(0.5, halfOctaves)), edgeGain, frequency,
                             gain);
    case PeakingType::KestroA:
    default:
        return designKestroA(1.0, frequency * toFloat(std::pow(0.5, halfOctaves)), edgeGain, frequency,
                             gain);
    }
}

ExactCoeffs BiquadCoeffs::designKestroA(double G0, double fL, double GB, double f0, double G)
{
    if (f0 > kestroAMaxFrequency)
        f0 = kestroAMaxFrequency;
    if (fL > static_cast<double>(0.48f))
        fL = static_cast<double>(0.48f);

    const double w0 = twoPi * f0;
    const double wL = twoPi * fL;
    const double G0s = G0 * G0, GBs = GB * GB, Gs = G * G;
    const double w02 = w0 * w0, wL2 = wL * wL;
    const double w04 = w02 * w02, wL4 = wL2 * wL2;

    const double p1 = pi2 * (G0s - GBs) * (w04 + wL4);
    const double p2 = wL2 * (GBs - Gs) * (w04 + pi4);
    const double p3 = twoPi2 * w02 * wL2 * (Gs - G0s);
    const double G1s = (Gs * p1 + G0s * p2 + GBs * p3) / (p1 + p2 + p3);
    const double G1 = std::sqrt(G1s);

    const double t = std::tan(w0 / 2.0);
    const double T = std::tan((1.0 / pi) * w02 * 0.5);
    const double t2 = t * t, T2 = T * T;

    const double q = std::sqrt((Gs - G1s) * (Gs - G0s)) / std::fabs(Gs - G0s);
    const double W = t2 * q;
    const double A = std::sqrt(t2 * (2.0 * (q - 1.0) - (G0s - G1s) * t2 / ((Gs - G0s) * T2)));
    const double B = std::sqrt(G1s * A * A + W * (2.0 * G1 * (G0 - G1) - (G0s - G1s) * W / T2));

    const double D = 1.0 + W + A;
    const double M = G1 + G0 * W + B;
    // b0, feedback1, feedback2, feedforward1, feedforward2.
    return {M / D, 2.0 * (1.0 - W) / D, -(1.0 + W - A) / D,
            2.0 * (G0 * W - G1) / M, (G1 + G0 * W - B) / M};
}

ExactCoeffs BiquadCoeffs::designKestroB(double G0, double fL, double GB, double f0, double G)
{
    // Frequencies as fractions of the Nyquist frequency.
    double x0 = 2.0 * f0;
    double xL = 2.0 * fL;
    if (x0 > kestroBMaxCentre)
        x0 = kestroBMaxCentre;
    if (xL > 0.98)
        xL = 0.98;
    if (std::fabs(x0 - 0.5) < kestroBQuarterGap)
        x0 = x0 > 0.5 ? 0.5 + kestroBQuarterGap : 0.5 - kestroBQuarterGap;

    const double G0s = G0 * G0, GBs = GB * GB, Gs = G * G;
    const double x02 = x0 * x0, xL2 = xL * xL;
    const double x04 = x02 * x02, xL4 = xL2 * xL2;

    const double S = (Gs - GBs) * xL2;
    const double V = 2.0 * x02 * xL2 * (G0s - Gs);
    const double Y = (GBs - G0s) * (x04 + xL4);
    // |Ha|^2 at the Nyquist frequency and at half of it.
    const double U1 = (x04 + 1.0) * S;
    const double U2 = (4.0 * x04 + 0.25) * S;
    const double G1s = (G0s * U1 + GBs * V + Gs * Y) / (U1 + V + Y);
    const double G2s = (G0s * U2 + GBs * V + Gs * Y) / (U2 + V + Y);

    const double G1 = std::sqrt(G1s);
    const double e1 = G1s - Gs;
    const double e2 = G2s - Gs;
    const double p = std::sqrt((G0s - Gs) / e1);
    const double t = std::tan(x0 * pi * 0.5);
    const double t2 = t * t;

    const double m = 2.0 * t2 * e1;
    const double c1 = -(G0s - Gs) * m;
    const double c2 = (G0s - G2s) * e1 * (t2 * t2) + (G1s - G2s) * (G0s - Gs);
    const double c3 = m * e2 * p;
    const double B = std::sqrt((G2s * c1 + Gs * c2 + G0 * G1 * c3) / (e2 * e1));
    const double A = std::sqrt((c3 + c1 + c2) / (e2 * e1));

    const double D = p + t2 + A;
    const double M = G1 * p + G0 * t2 + B;
    // b0, feedback1, feedback2, feedforward1, feedforward2.
    return {M / D, 2.0 * (p - t2) / D, -(p + t2 - A) / D,
            2.0 * (G0 * t2 - G1 * p) / M, (G1 * p + G0 * t2 - B) / M};
}

ExactCoeffs BiquadCoeffs::designOrfanidis(double G0, double G, double GB, double f0, double df)
{
    if (f0 > orfanidisMaxFrequency)
        f0 = orfanidisMaxFrequency;
    if (df > orfanidisMaxBandwidth)
        df = orfanidisMaxBandwidth;

    const double w0 = twoPi * f0;
    const double dw = twoPi * df;
    const double G0s = G0 * G0, GBs = GB * GB, Gs = G * G;

    const double F = std::fabs(Gs - GBs);
    const double G00 = std::fabs(Gs - G0s);
    const double F00 = std::fabs(GBs - G0s);

    const double dw2pi2 = dw * dw * pi2;
    const double w0pi = (w0 * w0 - pi2) * (w0 * w0 - pi2);
    const double G1 = std::sqrt((Gs * dw2pi2 * F00 + G0s * w0pi * F) / (dw2pi2 * F00 + w0pi * F));
    const double G1s = G1 * G1;

    const double G11 = std::fabs(Gs - G1s);
    const double tw = std::tan(w0 / 2.0);
    const double W = tw * tw * std::sqrt(G11 / G00);

    const double G01 = std::fabs(Gs - G0 * G1);
    const double Dd = 2.0 * W * (G01 - std::sqrt(G00 * G11));

    const double F11 = std::fabs(GBs - G1s);
    const double F01 = std::fabs(GBs - G0 * G1);
    const double tdw = std::tan(dw / 2.0);
    double Cc;
    if (F11 > 0.0) {
        const double dW = (1.0 + std::sqrt(F00 / F11) * W) * tdw;
        Cc = F11 * dW * dW - 2.0 * W * (F01 - std::sqrt(F00 * F11));
    } else {
        // The analogue band edge falls exactly on the Nyquist frequency
        // (G1 = GB): F11 * dW^2 tends to F00 * (W * tan(dw / 2))^2.
        const double Wt = W * tdw;
        Cc = F00 * Wt * Wt - 2.0 * W * F01;
    }

    const double B = std::sqrt((GBs * Dd + Gs * Cc) / F);
    const double A = std::sqrt((Cc + Dd) / F);

    const double D = 1.0 + W + A;
    const double M = G1 + G0 * W + B;
    // b0, feedback1, feedback2, feedforward1, feedforward2.
    return {M / D, 2.0 * (1.0 - W) / D, -(1.0 + W - A) / D,
            -2.0 * (G1 - G0 * W) / M, (G1 + G0 * W - B) / M};
}

double BiquadCoeffs::designedFrequency(double frequency, PeakingType type)
{
    if (frequency < minimumFrequency)
        return minimumFrequency;
    double limit = kestroAMaxFrequency;
    if (type == PeakingType::KestroB)
        limit = kestroBMaxCentre / 2.0;
    else if (type == PeakingType::Orfanidis)
        limit = orfanidisMaxFrequency;
    return frequency > limit ? limit : frequency;
}

std::pair<double, double> BiquadCoeffs::response(double re, double im) const
{
    return ExactCoeffs{b0, feedback1, feedback2, feedforward1, feedforward2}.response(re, im);
}

std::pair<double, double> ExactCoeffs::response(double re, double im) const
{
    // z^2 and the two quadratics in z.
    const double zr2 = re * re - im * im;
    const double zi2 = 2.0 * re * im;
    const double g = b0, ff1 = feedforward1, ff2 = feedforward2;
    const double fb1 = feedback1, fb2 = feedback2;

    const double nr = g * (zr2 + ff1 * re + ff2);
    const double ni = g * (zi2 + ff1 * im);
    const double dr = zr2 - fb1 * re - fb2;
    const double di = zi2 - fb1 * im;
    const double d2 = dr * dr + di * di;
    return {(nr * dr + ni * di) / d2, (ni * dr - nr * di) / d2};
}
