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

    int32_t getDefaultValue() const { return defaultValue; }
    int32_t getMin() const { return min; }
    int32_t getMax() const { return max; }

private:
    int32_t value;
    const int32_t defaultValue;
    const int32_t min;
    const int32_t max;
};
