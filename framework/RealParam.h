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

    double getDefaultValue() const { return defaultValue; }
    // Where a value lies on the 0..1 scale, the value first clamped to the
    // bounds; for readers of typed text that must not change the parameter.
    double normalizedOf(double value) const;
    const Display& getDisplay() const { return *display; }

private:
    double value;
    const double min;
    const double max;
    const double defaultValue;
    const std::unique_ptr<Mapping> mapping;
    const std::unique_ptr<Display> display;
};
