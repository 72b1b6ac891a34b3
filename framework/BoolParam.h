#pragma once

#include <string>

#include "framework/ValueParam.h"

// A switch; presets hold "true" or "false". 0.5 and above is true.
class BoolParam : public ValueParam<bool> {
public:
    BoolParam(ParameterList* list, const std::string& id, const std::string& name, bool defaultValue);

    std::string getValueString() const override;
    // Exactly "true" or "false"; any other text resets to the default.
    void setValueString(const std::string& text) override;
    void readValueText(const std::string& text, TextDiagnostics* diagnostics) override;
    // displayOf the current value.
    std::string getDisplayString() const override;
    // The text shown for either value, without changing the switch: "true" /
    // "false"; the variants show their own words.
    virtual std::string displayOf(bool value) const;
    void resetToDefault() override;
    double getNormalized() const override;
    void setNormalized(double normalized) override;
    bool getValue() const override;
    void setValue(bool value) override;

    // A switch word: on/off, true/false, yes/no, 1/0, in any case.
    std::optional<double> valueOfText(std::string_view text) const override;
    std::string describeTypedText() const override;
    double getStoredValue() const override { return value ? 1.0 : 0.0; }
    double getStoredMin() const override { return 0.0; }
    double getStoredMax() const override { return 1.0; }
    void setStoredValue(double stored) override;

    // 0.5 and above is on, normalised and plain.
    HostKind getHostKind() const override { return HostKind::toggle; }
    int32_t getStepCount() const override { return 1; }
    double getDefaultNormalized() const override { return defaultValue ? 1.0 : 0.0; }
    double getPlainMin() const override { return 0.0; }
    double getPlainMax() const override { return 1.0; }
    double getPlainDefault() const override { return defaultValue ? 1.0 : 0.0; }
    double getPlainValue() const override { return value ? 1.0 : 0.0; }
    double plainOfNormalized(double normalized) const noexcept override;
    double normalizedOfPlain(double plain) const noexcept override;
    std::string textOfNormalized(double normalized) const override;
    std::string textOfPlain(double plain) const override;
    std::string valueTextOfPlain(double plain) const override;

    bool getDefaultValue() const { return defaultValue; }

private:
    bool value;
    const bool defaultValue;
};

// Shown as "on" / "off".
class OnOffParam : public BoolParam {
public:
    OnOffParam(ParameterList* list, const std::string& id, const std::string& name, bool defaultValue);
    std::string displayOf(bool value) const override;
};

// Shown as "yes" / "no".
class YesNoParam : public BoolParam {
public:
    YesNoParam(ParameterList* list, const std::string& id, const std::string& name, bool defaultValue);
    std::string displayOf(bool value) const override;
};
