#pragma once

#include <optional>
#include <string>
#include <string_view>

// Turns a value into the text shown to the user, without the unit label, and
// reads typed text back. Its units are also the plain units of hosts that
// store plain values: what the text shows, before any rounding.
class Display {
public:
    virtual ~Display() = default;
    virtual std::string format(double value) const = 0;
    // A trimmed, non-empty text as the value it means (ParamTextReader's
    // grammar); a plain number, with or without the label, by default.
    virtual std::optional<double> read(std::string_view text, const std::string& label) const;
    // Shown text and label in one string, a space between them.
    virtual std::string withLabel(const std::string& shown, const std::string& label) const;
    // The value in the units the text shows, and back; the value itself by
    // default. rangeReachesSilence: the value's range includes 0.
    virtual double toShownUnits(double value) const { return value; }
    virtual double fromShownUnits(double shown, bool /*rangeReachesSilence*/) const { return shown; }
    virtual bool showsDecibels() const { return false; }
    // What a typed text looks like: "a number in Q", "a plain number".
    virtual std::string describeTypedText(const std::string& label) const;
};

// Three significant digits below 100, whole numbers from 100 on.
class NormalDisplay : public Display {
public:
    std::string format(double value) const override;
};

// A linear amplitude factor in decibels with one decimal; 0 is "-oo". In
// shown units a gain of 0 is HostDecibels::silenceDb, since hosts need
// finite bounds, and in a range that reaches silence that level and below
// mean 0.
class DecibelDisplay : public Display {
public:
    std::string format(double value) const override;
    std::optional<double> read(std::string_view text, const std::string& label) const override;
    double toShownUnits(double value) const override;
    double fromShownUnits(double shown, bool rangeReachesSilence) const override;
    bool showsDecibels() const override { return true; }
    std::string describeTypedText(const std::string& label) const override;
};

// Engineering notation with a one-letter SI prefix: 1500 is "1.5k".
class SiDisplay : public Display {
public:
    std::string format(double value) const override;
    std::optional<double> read(std::string_view text, const std::string& label) const override;
    // The prefix joins the label: "1.5k" and "Hz" give "1.5 kHz".
    std::string withLabel(const std::string& shown, const std::string& label) const override;
    std::string describeTypedText(const std::string& label) const override;
};

// The value times a fixed scale, six significant digits.
class ScaledDisplay : public Display {
public:
    explicit ScaledDisplay(double scale);
    std::string format(double value) const override;
    std::optional<double> read(std::string_view text, const std::string& label) const override;
    double toShownUnits(double value) const override { return value * scale; }
    double fromShownUnits(double shown, bool) const override { return shown / scale; }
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
