/*
 * Builds a port description for each parameter and converts values between port units and the
 * parameter's own. describeControlPorts walks the list in order, so a description's position is
 * also the parameter's index. Each description keeps a kind, which picks the conversion in
 * normalizedFromPort and portFromParam; for real-valued kinds it also keeps a pointer to the
 * parameter, whose mapping does the normalising.
 */
#include "lv2/ControlPorts.h"

#include "equaliser/BiquadCoeffs.h"
#include "framework/BoolParam.h"
#include "framework/ListParam.h"
#include "framework/ParameterList.h"
#include "framework/UnitParams.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using TypeParam = ListParam<BiquadCoeffs::PeakingType>;

float decibelsFromGain(double gain, float floor)
{
    return static_cast<float>(HostDecibels::ofGain(gain, floor));
}

ControlPort realPort(const RealParam& param, ControlPort::Kind kind)
{
    ControlPort port{};
    port.kind = kind;
    port.real = &param;
    switch (kind) {
    case ControlPort::Kind::Gain:
    case ControlPort::Kind::RelativeGain:
        port.unit = ControlPort::Unit::Decibel;
        port.minimum = decibelsFromGain(param.getMin(), silenceDb);
        port.maximum = decibelsFromGain(param.getMax(), silenceDb);
        // The minimum must be set before this line, since it is the floor for converting the
        // default.
        port.defaultValue = decibelsFromGain(param.getDefaultValue(), port.minimum);
        break;
    default:
        port.unit = kind == ControlPort::Kind::Frequency ? ControlPort::Unit::Hertz : ControlPort::Unit::None;
        port.minimum = static_cast<float>(param.getMin());
        port.maximum = static_cast<float>(param.getMax());
        port.defaultValue = static_cast<float>(param.getDefaultValue());
        port.logarithmic = true;
        break;
    }
    return port;
}

ControlPort describe(const Param& param)
{
    // Value-initialised, so a toggle or choice keeps a minimum of 0, no unit, a linear scale and a
    // null real pointer.
    ControlPort port{};
    if (const auto* p = dynamic_cast<const FrequencyParam*>(&param))
        port = realPort(*p, ControlPort::Kind::Frequency);
    else if (const auto* p = dynamic_cast<const QParam*>(&param))
        port = realPort(*p, ControlPort::Kind::Q);
    else if (const auto* p = dynamic_cast<const RelativeGainParam*>(&param))
        port = realPort(*p, ControlPort::Kind::RelativeGain);
    else if (const auto* p = dynamic_cast<const GainParam*>(&param))
        port = realPort(*p, ControlPort::Kind::Gain);
    else if (const auto* p = dynamic_cast<const BoolParam*>(&param)) {
        port.kind = ControlPort::Kind::Toggle;
        port.maximum = 1.0f;
        port.defaultValue = p->getDefaultValue() ? 1.0f : 0.0f;
    } else if (const auto* p = dynamic_cast<const TypeParam*>(&param)) {
        port.kind = ControlPort::Kind::Choice;
        port.items = p->getNumItems();
        // Three items give the range 0 to 2; an empty list gives 0 to 0 instead of a negative
        // maximum.
        port.maximum = static_cast<float>(std::max(port.items - 1, 0));
        port.defaultValue = static_cast<float>(p->getDefaultIndex());
    } else {
        throw std::invalid_argument("no LV2 port form for parameter " + param.getId());
    }
    port.symbol = portSymbol(param.getId());
    port.name = param.getName();
    return port;
}

} // namespace

std::string portSymbol(const std::string& id)
{
    std::string symbol;
    for (char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // Only the first character needs this: "2:gain" becomes "_2_gain", while later digits pass
        // as they are.
        if (symbol.empty() && digit)
            symbol += '_';
        symbol += letter || digit ? c : '_';
    }
    return symbol.empty() ? "_" : symbol;
}

std::vector<ControlPort> describeControlPorts(const ParameterList& parameters)
{
    std::vector<ControlPort> ports;
    for (int32_t i = 0; i < parameters.size(); ++i)
        ports.push_back(describe(*parameters.get(i)));
    return ports;
}

bool ControlPort::normalizedFromPort(float portValue, float& normalized) const
{
    // Tested before the clamp, which would let NaN through. The output argument is left untouched.
    if (std::isnan(portValue))
        return false;
    const float x = std::clamp(portValue, minimum, maximum);
    double value = x;
    switch (kind) {
    case Kind::Toggle:
        normalized = x > 0.0f ? 1.0f : 0.0f;
        return true;
    case Kind::Choice: {
        const long k = std::lround(x);
        // With four items, a port value of 2.4 rounds to 2 and gives 2 / 3, about 0.667. The guard
        // on fewer than two items avoids dividing by zero for a single one.
        normalized = items < 2 ? 0.5f : static_cast<float>(static_cast<double>(k) / (items - 1));
        return true;
    }
    case Kind::Gain:
    case Kind::RelativeGain:
        value = HostDecibels::toGain(value, kind == Kind::Gain);
        break;
    default:
        break;
    }
    // Reached by the real-valued kinds alone; toggles and choices returned above, and their real
    // pointer is null.
    normalized = static_cast<float>(real->normalizedOf(value));
    return true;
}

float ControlPort::portFromParam(const Param& param) const
{
    // The casts below are unchecked, so param must be the parameter this port was described from.
    switch (kind) {
    case Kind::Toggle:
        return static_cast<const BoolParam&>(param).getValue() ? 1.0f : 0.0f;
    case Kind::Choice:
        return static_cast<float>(static_cast<const TypeParam&>(param).getIndex());
    case Kind::Gain:
    case Kind::RelativeGain:
        // The port's own bounds limit the result, so rounding in the decibel conversion cannot put
        // it above the declared maximum.
        return std::min(decibelsFromGain(static_cast<const RealParam&>(param).getValue(), minimum), maximum);
    default:
        return static_cast<float>(static_cast<const RealParam&>(param).getValue());
    }
}
