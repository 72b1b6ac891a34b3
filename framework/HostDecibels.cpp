/*
 * Converts linear gains to decibels and back.
 */
#include "framework/HostDecibels.h"

#include <algorithm>
#include <cmath>

namespace HostDecibels {

double ofGain(double gain, double floor)
{
    // Testing gain > 0 first keeps zero and negative gains out of log10.
    return gain > 0 ? std::max(20.0 * std::log10(gain), floor) : floor;
}

double toGain(double decibels, bool rangeReachesSilence)
{
    return rangeReachesSilence && decibels <= silenceDb ? 0.0 : std::pow(10.0, decibels / 20.0);
}

} // namespace HostDecibels
