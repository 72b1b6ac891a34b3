// The golden scenario's settings (tests/equaliser/GoldenScenario) in port
// units, and how a VST 2 host sets the same values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "equaliser/Borvane.h"
#include "tests/equaliser/GoldenScenario.h"

class Instance;

struct PortSetting {
    const char* symbol;
    float value;
};

// Every band at work with its design; then the changes made mid-stream.
extern const std::vector<PortSetting> goldenSettings;
extern const std::vector<PortSetting> goldenChanges;

// The port symbol of a parameter id.
std::string symbolOf(std::string id);

// Sets a VST 2 instance as a port value sets the LV2 form: to the
// parameter's own normalised value for the physical value the port stands
// for, worked out on a mirror of the parameters.
class VstPortSide {
public:
    explicit VstPortSide(Instance& vst) : vst(vst) {}
    // False when no parameter has the port's symbol.
    bool set(const PortSetting& setting);

private:
    Borvane mirror;
    Instance& vst;
};
