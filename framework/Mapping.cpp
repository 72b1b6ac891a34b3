/*
 * Converts between plain values and the 0..1 scale along a straight line, a logarithm or a root.
 * Each law is a pair of inverse functions without changing state, so one object can serve many
 * conversions.
 */
#include "framework/Mapping.h"

#include <cmath>

namespace {

// std::pow gives NaN for a negative base with a fractional exponent, so the magnitude is raised
// and the sign put back: -4 with 0.5 gives -2.
double signedPow(double t, double y) { return t < 0 ? -std::pow(-t, y) : std::pow(t, y); }

} // namespace

double LinearMapping::toNormalized(double value, double min, double max) const { return (value - min) / (max - min); }

double LinearMapping::fromNormalized(double normalized, double min, double max) const
{
    return (1 - normalized) * min + normalized * max;
}

double LogarithmicMapping::toNormalized(double value, double min, double max) const
{
    const double r = 1 / min;
    // For 20..20000, a value of 200 gives log 10 / log 1000, a third.
    return std::log(value * r) / std::log(max * r);
}

double LogarithmicMapping::fromNormalized(double normalized, double min, double max) const
{
    return std::pow(min, 1 - normalized) * std::pow(max, normalized);
}

RootMapping::RootMapping(double exponent) : exponent(exponent), inverseExponent(1 / exponent) {}

double RootMapping::toNormalized(double value, double min, double max) const
{
    const double low = signedPow(min, inverseExponent);
    return (signedPow(value, inverseExponent) - low) / (signedPow(max, inverseExponent) - low);
}

double RootMapping::fromNormalized(double normalized, double min, double max) const
{
    const double a = signedPow(min, inverseExponent);
    const double c = signedPow(max, inverseExponent);
    // With exponent 2 and 0..100, the roots are 0 and 10, so 0.5 gives 5 and then 25.
    const double y = normalized * c + (1 - normalized) * a;
    double v = signedPow(y, exponent);
    // Rounding in the powers can land just outside the range; the negated test also turns a NaN
    // into min.
    if (!(v > min))
        v = min;
    if (!(v < max))
        v = max;
    return v;
}

SqrtMapping::SqrtMapping() : RootMapping(2.0) {}
