#pragma once

#include <memory>
#include <string>

#include "framework/Display.h"
#include "framework/Mapping.h"
#include "framework/ValueParam.h"

// A continuous quantity in physical units within inclusive bounds. It owns
// its mapping (to the host's 0..1 scale) and its display (text for the user).
class RealParam : public ValueParam<double> {
public:
    RealParam(ParameterList* list, const std::string& id, const std::string& name, const std::string& label,
              double defaultValue, double min, double max, std::unique_ptr<Mapping> mapping,
              std::unique_ptr<Display> display);
    ~RealParam() override;

    // Six significant digits: 750 is "750", 1234.5678 is "1234.57".
    std::string getValueString() const override;
    // Unreadable text resets to the default; readable numbers are clamped.
    void setValueString(const std::string& text) override;
    // With a decibel display, also hints where a stored factor looks like
    // decibels (6 for +6 dB).
    void readValueText(const std::string& text, TextDiagnostics* diagnostics) override;
    std::string getDisplayString() const override;
    void resetToDefault() override;
    double getNormalized() const override;
    // Not limited to 0..1: a linear or logarithmic mapping then leads to a
    // value out of bounds, which setValue refuses.
    void setNormalized(double normalized) override;
    double getValue() const override;
    // Throws std::out_of_range("in RealParam::setValue") for a value below
    // min, above max, or not a number.
    void setValue(double value) override;
    virtual double getMin() const;
    virtual double getMax() const;

    std::optional<double> valueOfText(std::string_view text) const override;
    std::string describeTypedText() const override;
    double getStoredValue() const override { return value; }
    double getStoredMin() const override { return min; }
    double getStoredMax() const override { return max; }
    void setStoredValue(double stored) override { setValue(stored); }

    HostKind getHostKind() const override { return HostKind::continuous; }
    int32_t getStepCount() const override { return 0; }
    double getDefaultNormalized() const override;
    double getPlainMin() const override;
    double getPlainMax() const override;
    double getPlainDefault() const override;
    double getPlainValue() const override;
    // Per octave of the value, unless shown in decibels (even in dB then).
    bool isLogarithmic() const override;
    bool isDecibels() const override;
    // A gain shown in decibels whose range includes 0.
    bool minimumIsSilence() const override;
    double plainOfNormalized(double normalized) const noexcept override;
    double normalizedOfPlain(double plain) const noexcept override;
    std::string textOfNormalized(double normalized) const override;
    std::string textOfPlain(double plain) const override;
    std::string labelledTextOfPlain(double plain) const override;
    std::string valueTextOfPlain(double plain) const override;
    std::optional<double> normalizedOfText(std::string_view text) const override;
    std::optional<double> plainOfText(std::string_view text) const override;

    double getDefaultValue() const { return defaultValue; }
    // Where a value lies on the 0..1 scale, the value first clamped to the
    // bounds; for readers of typed text that must not change the parameter.
    double normalizedOf(double value) const;
    const Display& getDisplay() const { return *display; }

private:
    // The value the parameter would hold, within its bounds.
    double valueOfNormalized(double normalized) const noexcept;
    double valueOfPlain(double plain) const noexcept;

    double value;
    const double min;
    const double max;
    const double defaultValue;
    const std::unique_ptr<Mapping> mapping;
    const std::unique_ptr<Display> display;
};
