// How a plug-in's parameters appear as LV2 control ports: one input port per
// parameter, in the order of the parameter list, in the plain units of the
// parameter's host view (Hz, dB, Q, a percentage as shown, whole numbers,
// toggles, an enumeration for list parameters). A port value reaches the
// plug-in as the normalised float that the parameter's own mapping gives,
// the value a VST 2 host would pass, so both forms take the same path into
// the plug-in.
#pragma once

#include "framework/HostDecibels.h"
#include "framework/HostView.h"

#include <cstdint>
#include <string>
#include <vector>

class Param;
class ParameterList;

// Port indices: the audio ports first, then one control input per
// parameter, then the sample-rate output.
constexpr uint32_t firstAudioInput = 0;
constexpr uint32_t firstAudioOutput = 2;
constexpr uint32_t firstControlPort = 4;

// The port minimum of a gain that reaches silence: this level and below mean
// a gain of 0 (which the plug-in shows as "-oo"), since a port needs a finite
// bound.
constexpr float silenceDb = static_cast<float>(HostDecibels::silenceDb);

struct ControlPort {
    // The normalised value the parameter gets for a port value, which is
    // first clamped into the port's range; false for NaN, which means nothing.
    // A toggle is on for any value above 0, as LV2 has it.
    bool normalizedFromPort(float portValue, float& normalized) const;
    // The port value that shows the parameter's present value.
    float portValue() const;

    HostKind kind;
    std::string symbol;
    std::string name;
    // The local name in the LV2 units vocabulary ("hz", "db"); empty when
    // the label has none.
    std::string unit;
    // In port units.
    float minimum;
    float maximum;
    float defaultValue;
    bool logarithmic;
    // The minimum and below mean silence.
    bool silenceAtMinimum;
    // The parameter described, whose host view converts the values; it must
    // outlive the port description.
    const Param* param;
};

// The descriptions refer to the parameters, which must outlive them.
std::vector<ControlPort> describeControlPorts(const ParameterList& parameters);

// The parameter id as an LV2 symbol: characters other than ASCII letters,
// digits and '_' become '_', and a leading digit gets a '_' before it
// ("A:centerFreq" is "A_centerFreq"). Ids never change, nor do symbols.
std::string portSymbol(const std::string& id);
