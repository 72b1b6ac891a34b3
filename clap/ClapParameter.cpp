/*
 * Forwards each query from the CLAP side to the framework parameter it wraps, keeping no value of
 * its own; just the flags are worked out once, at construction.
 */
#include "clap/ClapParameter.h"

#include "clap/ClapAbi.h"
#include "framework/Param.h"

#include <cmath>

namespace {

uint32_t flagsOf(HostKind kind)
{
    switch (kind) {
    case HostKind::continuous:
        return CLAP_PARAM_IS_AUTOMATABLE;
    case HostKind::stepped:
    case HostKind::toggle:
        return CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED;
    case HostKind::list:
        // CLAP requires the stepped flag wherever the enum flag is set.
        return CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;
    }
    // Reached only by a kind outside the cases above, which is then offered as continuous.
    return CLAP_PARAM_IS_AUTOMATABLE;
}

} // namespace

// Holds a reference, so the parameter must outlive this object.
ClapParameter::ClapParameter(const Param& param) : param(param), flags(flagsOf(param.getHostKind())) {}

double ClapParameter::getMin() const { return param.getPlainMin(); }

double ClapParameter::getMax() const { return param.getPlainMax(); }

double ClapParameter::getDefault() const { return param.getPlainDefault(); }

std::string ClapParameter::getName() const { return param.getName(); }

std::string ClapParameter::getModule() const { return param.getGroup(); }

std::optional<float> ClapParameter::normalizedOf(double hostValue) const noexcept
{
    // Tested first because a NaN compares false with both limits and could slip through a clamp.
    if (std::isnan(hostValue))
        return std::nullopt;
    return static_cast<float>(param.normalizedOfPlain(hostValue));
}

double ClapParameter::currentValue() const { return param.getPlainValue(); }

std::string ClapParameter::textOf(double hostValue) const { return param.labelledTextOfPlain(hostValue); }

std::optional<double> ClapParameter::valueOfText(std::string_view text) const { return param.plainOfText(text); }
