#pragma once

#include <string>

// Turns a value into the text shown to the user, without the unit label.
class Display {
public:
    virtual ~Display() = default;
    virtual std::string format(double value) const = 0;
};

// Three significant digits below 100, whole numbers from 100 on.
class NormalDisplay : public Display {
public:
    std::string format(double value) const override;
};

// A linear amplitude factor in decibels with one decimal; 0 is "-oo".
class DecibelDisplay : public Display {
public:
    std::string format(double value) const override;
};

// Engineering notation with a one-letter SI prefix: 1500 is "1.5k".
class SiDisplay : public Display {
public:
    std::string format(double value) const override;
};

// The value times a fixed scale, six significant digits.
class ScaledDisplay : public Display {
public:
    explicit ScaledDisplay(double scale);
    std::string format(double value) const override;
    double getScale() const { return scale; }

private:
    const double scale;
};

class MilliDisplay : public ScaledDisplay {
public:
    MilliDisplay();
};

class PercentDisplay : public ScaledDisplay {
public:
    PercentDisplay();
};
