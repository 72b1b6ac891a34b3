// Gains as the decibel values that hosts store, automate and show where a
// format gives them plain values (LV2 ports, CLAP parameters). A host needs
// finite bounds, so silenceDb and below stand for a gain of 0 in the ranges
// that reach silence.
#pragma once

namespace HostDecibels {

constexpr double silenceDb = -90.0;

// 20 log10(gain), not below floor; floor for a gain of 0 (or NaN).
double ofGain(double gain, double floor = silenceDb);
// The gain of a decibel value; 0 at silenceDb and below when the range
// reaches silence.
double toGain(double decibels, bool rangeReachesSilence);

} // namespace HostDecibels
