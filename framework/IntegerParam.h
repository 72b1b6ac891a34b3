#pragma once

#include <cstdint>
#include <string>

#include "framework/ValueParam.h"

// A whole number within inclusive bounds; the normalised range is cut into
// one equal bucket per value.
class IntegerParam : public ValueParam<int> {
public:
    IntegerParam(ParameterList* list, const std::string& id, const std::string& name, const std::string& label,
                 int32_t defaultValue, int32_t min, int32_t max);

    std::string getValueString() const override;
    // Reads like a default std::istream ("12abc" is 12); out-of-range numbers
    // are clamped, unreadable text resets to the default.
    void setValueString(const std::string& text) override;
    void readValueText(const std::string& text, TextDiagnostics* diagnostics) override;
    std::string getDisplayString() const override;
    void resetToDefault() override;
    double getNormalized() const override;
    // A value outside 0..1 (or not a number) that leads outside the bounds
    // makes setValue throw.
    void setNormalized(double normalized) override;
    int getValue() const override;
    // Throws std::out_of_range("in IntegerParam::setValue") outside [min, max].
    void setValue(int value) override;

    // A whole number, optionally with the label, rounded.
    std::optional<double> valueOfText(std::string_view text) const override;
    std::string describeTypedText() const override;
    double getStoredValue() const override { return value; }
    double getStoredMin() const override { return min; }
    double getStoredMax() const override { return max; }
    // Rounded to a whole number.
    void setStoredValue(double stored) override;

    HostKind getHostKind() const override { return HostKind::stepped; }
    int32_t getStepCount() const override;
    double getDefaultNormalized() const override;
    double getPlainMin() const override { return min; }
    double getPlainMax() const override { return max; }
    double getPlainDefault() const override { return defaultValue; }
    double getPlainValue() const override { return value; }
    // One equal bucket per value, as setNormalized.
    double plainOfNormalized(double normalized) const noexcept override;
    // Rounded to the nearest value.
    double normalizedOfPlain(double plain) const noexcept override;
    std::string textOfNormalized(double normalized) const override;
    std::string textOfPlain(double plain) const override;
    std::string valueTextOfPlain(double plain) const override;

    int32_t getDefaultValue() const { return defaultValue; }
    int32_t getMin() const { return min; }
    int32_t getMax() const { return max; }

private:
    // Where a whole number within the bounds lies on the 0..1 scale.
    double normalizedOfWhole(double whole) const noexcept;

    int32_t value;
    const int32_t defaultValue;
    const int32_t min;
    const int32_t max;
};
