// How one parameter of the list appears to a CLAP host. CLAP hosts store,
// automate and show plain values, which the parameter's host view gives in
// the units its display shows: decibels for gains, hertz, the shown scale of
// a percentage, 0 and 1 for a switch, the item's position for a list. A
// value from the host reaches the plug-in as the normalised float the VST 2
// form passes, so that both forms reach the same state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Param;

class ClapParameter {
public:
    explicit ClapParameter(const Param& param);

    uint32_t getFlags() const { return flags; }
    double getMin() const;
    double getMax() const;
    double getDefault() const;
    // The parameter's name, and its group: the band prefix before the first
    // ':' of the name ("A" for "A:gain"), empty when there is none.
    std::string getName() const;
    std::string getModule() const;

    // The host's value on the parameter's 0..1 scale, the value first
    // limited to the range; nullopt for a NaN. Allocates nothing.
    std::optional<float> normalizedOf(double hostValue) const noexcept;
    // The parameter's present value in the host's units.
    double currentValue() const;
    // What the display shows for a host value, with the unit label.
    std::string textOf(double hostValue) const;
    // A typed text (as the parameter's reader takes it) as a host value
    // within the range; nullopt when unreadable.
    std::optional<double> valueOfText(std::string_view text) const;

private:
    const Param& param;
    uint32_t flags;
};
