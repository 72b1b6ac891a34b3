/*
 * Gives one scenario to two plug-in forms: the settings are pairs of port symbol and port value,
 * which a test writes to the LV2 ports directly and to a VST 2 instance through VstPortSide.
 * There, set finds the parameter by symbol in its mirror, gives it the physical value and passes
 * the resulting normalised value on under the same index. The tables must name existing symbols,
 * or set returns false.
 */
#include "tests/lv2/GoldenPorts.h"

#include "framework/BoolParam.h"
#include "framework/ListParam.h"
#include "tests/reliability/PluginHost.h"

#include <algorithm>
#include <cmath>

namespace {

// Gain ratio to decibels, so dB(2.5) is about 7.96; the gain must be above zero.
float dB(double gain) { return static_cast<float>(20.0 * std::log10(gain)); }

} // namespace

const std::vector<PortSetting> goldenSettings = {
    {"A_centerFreq", 60},    {"A_peakingGain", dB(2.5)}, {"A_Q", 0.7f}, {"A_type", 0},
    {"B_centerFreq", 400},   {"B_peakingGain", dB(0.3)}, {"B_Q", 2.0f}, {"B_type", 1},
    {"C_centerFreq", 2500},  {"C_peakingGain", dB(5.0)}, {"C_Q", 4.0f}, {"C_type", 2},
    {"D_centerFreq", 7000},  {"D_peakingGain", dB(0.6)}, {"D_Q", 1.0f}, {"D_type", 0},
    {"D_useGainCompensation", 0},
    {"E_centerFreq", 14000}, {"E_peakingGain", dB(3.0)}, {"E_Q", 0.4f}, {"E_type", 2},
};

const std::vector<PortSetting> goldenChanges = {
    {"B_peakingGain", dB(6.0)}, {"D_type", 2}, {"masterGain", dB(0.7)}};

std::string symbolOf(std::string id)
{
    std::replace(id.begin(), id.end(), ':', '_');
    return id;
}

bool VstPortSide::set(const PortSetting& s)
{
    ParameterList& list = mirror.getParameters();
    for (int32_t i = 0; i < list.size(); ++i) {
        Param& p = *list.get(i);
        if (symbolOf(p.getId()) != s.symbol)
            continue;
        if (auto* real = dynamic_cast<RealParam*>(&p)) {
            // A parameter labelled dB holds the plain gain, so a port value of 6 becomes about
            // 1.995.
            const double value = real->getLabel() == "dB" ? std::pow(10.0, s.value / 20.0) : s.value;
            // The clamp keeps a decibel value rounded to float from landing just outside the
            // range.
            real->setValue(std::clamp(value, real->getMin(), real->getMax()));
        } else if (auto* toggle = dynamic_cast<BoolParam*>(&p)) {
            toggle->setValue(s.value > 0);
        } else {
            // The reference cast throws std::bad_cast for a parameter of another kind.
            auto& type = dynamic_cast<ListParam<BiquadCoeffs::PeakingType>&>(p);
            // Entries are spread evenly over 0 to 1: of three, index 1 becomes 0.5.
            p.setNormalized(s.value / (type.getNumItems() - 1));
        }
        vst.setParameter(i, static_cast<float>(p.getNormalized()));
        return true;
    }
    return false;
}
