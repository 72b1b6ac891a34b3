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
