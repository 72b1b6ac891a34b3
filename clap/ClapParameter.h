// How one parameter of the list appears to a CLAP host. CLAP hosts store,
// automate and show plain values, so the value is given in the units the
// parameter's display shows: decibels for gains, hertz, the shown scale of a
// percentage, 0 and 1 for a switch, the item's position for a list. A value
// from the host reaches the plug-in as the normalised float the VST 2 form
// passes, so that both forms reach the same state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Param;

class ClapParameter {
public:
    // The parameter must hold its default (as in a newly built plug-in): the
    // host's default is read from the value of lists and switches.
    explicit ClapParameter(const Param& param);

    uint32_t getFlags() const { return flags; }
    double getMin() const { return min; }
    double getMax() const { return max; }
    double getDefault() const { return defaultValue; }
    // The parameter's name, and its group: the band prefix before the first
    // ':' of the name ("A" for "A:gain"), empty when there is none.
    const std::string& getName() const { return name; }
    const std::string& getModule() const { return module; }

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
    enum class Kind { plain, decibels, scaled, integer, toggle, list };

    // Between the host's units and the value a real parameter stores.
    double storedOf(double hostValue) const;
    double hostOf(double stored) const;
    int32_t positionOf(double hostValue) const;

    const Param& param;
    Kind kind = Kind::plain;
    double scale = 1.0;
    bool siPrefix = false;
    int32_t itemCount = 0;
    uint32_t flags = 0;
    double min = 0.0;
    double max = 1.0;
    double defaultValue = 0.0;
    std::string name;
    std::string module;
};
