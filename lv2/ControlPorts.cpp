/*
 * Builds one port description per parameter and converts values between port units and the
 * parameter's normalised scale. The descriptions keep a pointer to their parameter, so a
 * conversion uses the parameter's own mapping and portValue reads its present value.
 */
#include "lv2/ControlPorts.h"

#include "framework/Param.h"
#include "framework/ParameterList.h"

#include <algorithm>
#include <cmath>

namespace {

// The LV2 unit of a parameter's label: its plain values are in the units
// that the label names.
std::string unitOfLabel(const std::string& label)
{
    static const struct {
        const char* label;
        const char* unit;
    } units[] = {{"Hz", "hz"}, {"dB", "db"}, {"s", "s"}, {"%", "pc"}, {"oct", "oct"}, {"deg", "degree"}};
    for (const auto& u : units)
        if (label == u.label)
            return u.unit;
    return std::string();
}

// The bounds and the default are narrowed to float here, the type a port carries.
ControlPort describe(const Param& param)
{
    ControlPort port{};
    port.kind = param.getHostKind();
    port.symbol = portSymbol(param.getId());
    port.name = param.getName();
    port.unit = unitOfLabel(param.getLabel());
    port.minimum = static_cast<float>(param.getPlainMin());
    port.maximum = static_cast<float>(param.getPlainMax());
    port.defaultValue = static_cast<float>(param.getPlainDefault());
    port.logarithmic = param.isLogarithmic();
    port.silenceAtMinimum = param.minimumIsSilence();
    port.param = &param;
    return port;
}

} // namespace

std::string portSymbol(const std::string& id)
{
    std::string symbol;
    for (char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // Only the first character can find symbol empty, so "2nd gain" becomes "_2nd_gain".
        if (symbol.empty() && digit)
            symbol += '_';
        symbol += letter || digit ? c : '_';
    }
    return symbol.empty() ? "_" : symbol;
}

std::vector<ControlPort> describeControlPorts(const ParameterList& parameters)
{
    std::vector<ControlPort> ports;
    // The position in the vector is the parameter's index, and the adaptor passes it to
    // setNormalized as such.
    for (int32_t i = 0; i < parameters.size(); ++i)
        ports.push_back(describe(*parameters.get(i)));
    return ports;
}

bool ControlPort::normalizedFromPort(float portValue, float& normalized) const
{
    // Tested before the clamp, which would let NaN through because every comparison with it is
    // false.
    if (std::isnan(portValue))
        return false;
    const float x = std::clamp(portValue, minimum, maximum);
    if (kind == HostKind::toggle)
        normalized = x > 0.0f ? 1.0f : 0.0f;
    else
        normalized = static_cast<float>(param->normalizedOfPlain(x));
    return true;
}

float ControlPort::portValue() const
{
    // A plain value outside the range shows as the nearer bound: minus infinity gives minimum.
    return std::clamp(static_cast<float>(param->getPlainValue()), minimum, maximum);
}
