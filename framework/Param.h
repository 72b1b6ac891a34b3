#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/HostView.h"
#include "framework/ValueListener.h"

class ParameterList;
class TextDiagnostics;

// A value that a host, a preset or the editor can change, seen through its
// text and normalised (0..1) forms. Every real change notifies listeners.
// Each kind answers the host's questions (HostView) from its own mapping
// and display.
class Param : public HostView {
public:
    // With a list, the parameter appends itself to it, so the index in the
    // list is the order of construction.
    Param(ParameterList* list, const std::string& id, const std::string& name, const std::string& label);
    virtual ~Param();

    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    std::string getId() const;
    virtual std::string getValueString() const = 0;
    virtual void setValueString(const std::string& text) = 0;
    // setValueString, telling the diagnostics (when not null) where the text
    // was clamped, read in part or replaced by the default. Here without
    // diagnostics; the parameter kinds override it and read through it.
    virtual void readValueText(const std::string& text, TextDiagnostics* diagnostics);
    std::string getName() const;
    virtual std::string getDisplayString() const = 0;
    std::string getLabel() const;
    virtual void resetToDefault() = 0;
    virtual double getNormalized() const = 0;
    virtual void setNormalized(double normalized) = 0;

    // The value a typed text means (the grammar is ParamTextReader's), in
    // the units the parameter stores: a gain's linear factor, hertz, the
    // whole number, 0 or 1 for a switch, the item's position. Not limited to
    // the range, so that callers can refuse what lies outside it; nullopt
    // when unreadable.
    virtual std::optional<double> valueOfText(std::string_view text) const = 0;
    // What a typed text should look like, for a message that refuses one:
    // "a number in Hz (1000, 1.5k, 1.5kHz)", "one of on, off".
    virtual std::string describeTypedText() const = 0;

    // The value as a number in those same units, its bounds, and setting it
    // exactly, so that a typed or copied value is held as it is. The setter
    // throws std::out_of_range, as setValue does, outside the bounds.
    virtual double getStoredValue() const = 0;
    virtual double getStoredMin() const = 0;
    virtual double getStoredMax() const = 0;
    virtual void setStoredValue(double stored) = 0;

    // The parts of the host's view that most kinds share: no logarithmic
    // scale, no decibels, no silence, the label after a space, the group
    // from the name; and a typed text's plain value as valueOfText limited
    // to the plain range, its normalised value as that plain value's, which
    // holds wherever the plain units are the stored units.
    bool isLogarithmic() const override;
    bool isDecibels() const override;
    bool minimumIsSilence() const override;
    std::string labelledTextOfPlain(double plain) const override;
    std::optional<double> normalizedOfText(std::string_view text) const override;
    std::optional<double> plainOfText(std::string_view text) const override;
    std::string getGroup() const override;

    // Calls the listener once with getNormalized(), then keeps it. If that
    // call throws, the listener is destroyed and not kept.
    void addListener(std::unique_ptr<ValueListener<double>> listener);
    // Hands the listener back without calling it; null when not registered.
    std::unique_ptr<ValueListener<double>> removeListener(ValueListener<double>* listener);
    void notifyListeners();

protected:
    // The value within [low, high]; low for a NaN.
    static double limited(double value, double low, double high);

private:
    const std::string id;
    const std::string name;
    const std::string label;
    ValueListenerList<double> listeners;
};
