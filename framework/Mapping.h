#pragma once

// Relates a value within [min, max] to a host's normalised 0..1 scale. Callers
// guarantee min < max (and min > 0 for the logarithmic law).
class Mapping {
public:
    virtual ~Mapping() = default;
    virtual double toNormalized(double value, double min, double max) const = 0;
    virtual double fromNormalized(double normalized, double min, double max) const = 0;
    // Equal steps of the normalised value are equal ratios of the value.
    virtual bool isLogarithmic() const { return false; }
};

// Even spread; extrapolates outside 0..1.
class LinearMapping : public Mapping {
public:
    double toNormalized(double value, double min, double max) const override;
    double fromNormalized(double normalized, double min, double max) const override;
};

// Even spread per octave; extrapolates outside 0..1.
class LogarithmicMapping : public Mapping {
public:
    double toNormalized(double value, double min, double max) const override;
    double fromNormalized(double normalized, double min, double max) const override;
    bool isLogarithmic() const override { return true; }
};

// Linear in the exponent-th root of the value, sign-preserving; the result of
// fromNormalized is clamped into [min, max].
class RootMapping : public Mapping {
public:
    explicit RootMapping(double exponent);
    double toNormalized(double value, double min, double max) const override;
    double fromNormalized(double normalized, double min, double max) const override;

private:
    const double exponent;
    const double inverseExponent;
};

class SqrtMapping : public RootMapping {
public:
    SqrtMapping();
};
