/*
 * Converts between a band's Q, octave width and lower edge ratio by closed formulas without shared
 * state, and derives a one-pole smoothing coefficient.
 */
#include "equaliser/FilterHelpers.h"

#include <cmath>

namespace {
constexpr double twoPi = 6.283185307179586;
constexpr double ln2 = 0.6931471805599453;

double toFloat(double x) { return static_cast<float>(x); }
}  // namespace

// With a = 0.5 / Q, sqrt(a * a + 1) - a is the edge ratio 2^(-N/2), so N is -2 log2 of it: Q = 1
// gives t = 0.618 and 1.39 octaves.
double octavesFromQ(double Q)
{
    const double a = 0.5 / Q;
    const double y = toFloat(a * a + 1.0);
    const double t = toFloat(std::sqrt(y) - a);
    return toFloat(std::fabs(std::log(t))) * (2.0 / ln2);
}

double edgeRatioFromOctaves(double octaves)
{
    return toFloat(std::pow(0.5, toFloat(octaves * 0.5)));
}

double edgeRatioFromQ(double Q)
{
    const double a = 0.5 / Q;
    return std::sqrt(toFloat(a * a + 1.0)) - a;
}

double qFromEdgeRatio(double t)
{
    return 1.0 / std::fabs(toFloat(t - 1.0 / t));
}

double onePoleCoefficient(double sampleRate, double frequency)
{
    const double x = frequency / sampleRate;
    if (x <= 0.0)
        return 0.0;
    if (x < 0.5) {
        const double y = 2.0 - std::cos(twoPi * x);
        return 1.0 - (y - std::sqrt(y * y - 1.0));
    }
    // Past x = 0.5 the cosine would turn back and k would fall again; this formula takes over at
    // the same value, 0.828.
    const double u = x / std::sqrt(toFloat(x * x + 0.25));
    return 2.0 * u / (u + 1.0);
}
