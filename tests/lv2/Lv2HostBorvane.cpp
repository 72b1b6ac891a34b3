// The LV2 host's defaults: Borvane5, the plug-in the build's bundle holds.
#include "tests/lv2/Lv2Host.h"

#include "equaliser/Borvane.h"
#include "lv2/ControlPorts.h"
#include "ProductIdentity.h"

Lv2Target borvaneLv2Target() { return {thisProduct.lv2Uri, thisProduct.lv2StateUri}; }

Lv2Instance::Lv2Instance(double sampleRate, bool offerMap, Start start)
    : Lv2Instance(borvaneLv2Target(), sampleRate, offerMap, start)
{
}

// An index outside the described ports gives false before any lookup, leaving normalized
// untouched.
bool normalizedFromPortValue(int32_t parameterIndex, float value, float& normalized)
{
    // Both are built at the first call and kept. The ports refer to this object's parameters, so
    // it comes first and outlives them.
    static const Borvane borvane;
    static const std::vector<ControlPort> ports = describeControlPorts(borvane.getParameters());
    return parameterIndex >= 0 && static_cast<size_t>(parameterIndex) < ports.size()
        && ports[static_cast<size_t>(parameterIndex)].normalizedFromPort(value, normalized);
}
