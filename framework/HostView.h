#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a host presents a parameter: a continuous control, whole numbers, a
// switch, or a choice among named items.
enum class HostKind { continuous, stepped, toggle, list };

// What every host binding asks of one parameter, answered without changing
// it. Three scales meet here: the normalised 0..1 value that the parameter
// and VST hosts use; the plain value, in the units the parameter's text
// shows, which hosts with plain values store and automate (decibels for
// gains, with HostDecibels::silenceDb for a gain of 0; hertz; Q; a
// percentage as shown; the whole number; 0 or 1 for a switch; the item's
// position in a list); and the text a user reads and types.
//
// Values beyond a range are limited to it, and a NaN counts as the lowest
// value, so every answer is defined.
class HostView {
public:
    virtual HostKind getHostKind() const = 0;
    // Steps between the lowest and the highest value: 0 when continuous, 1
    // for a switch, the items less one for a list.
    virtual int32_t getStepCount() const = 0;
    virtual double getDefaultNormalized() const = 0;

    // The plain range (min <= max), default and present value.
    virtual double getPlainMin() const = 0;
    virtual double getPlainMax() const = 0;
    virtual double getPlainDefault() const = 0;
    virtual double getPlainValue() const = 0;
    // The normalised scale is spread evenly per octave of the plain values,
    // as a host's control should be too.
    virtual bool isLogarithmic() const = 0;
    // The plain values are decibels of the linear factor the parameter stores.
    virtual bool isDecibels() const = 0;
    // The plain minimum, and anything below it, stands for silence.
    virtual bool minimumIsSilence() const = 0;

    // What the parameter would hold for a normalised value, in plain units;
    // and the normalised value the parameter takes for a plain one. Neither
    // allocates.
    virtual double plainOfNormalized(double normalized) const noexcept = 0;
    virtual double normalizedOfPlain(double plain) const noexcept = 0;

    // The display text (without the label) the parameter would show.
    virtual std::string textOfNormalized(double normalized) const = 0;
    virtual std::string textOfPlain(double plain) const = 0;
    // The same with the unit label, as a host shows it in one string: "6.0
    // dB", "1.5 kHz" (an SI prefix joins the label).
    virtual std::string labelledTextOfPlain(double plain) const = 0;
    // The preset text (Param::getValueString) the parameter would hold.
    virtual std::string valueTextOfPlain(double plain) const = 0;

    // A typed text as the normalised or the plain value it selects, limited
    // to the range; nullopt when unreadable. The grammar is ParamTextReader's.
    virtual std::optional<double> normalizedOfText(std::string_view text) const = 0;
    virtual std::optional<double> plainOfText(std::string_view text) const = 0;

    // The group the parameter belongs to: the band prefix of its name, the
    // "A" of "A:center freq"; empty when there is none.
    virtual std::string getGroup() const = 0;

protected:
    ~HostView() = default;
};
