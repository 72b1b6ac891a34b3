#pragma once

#include <string>
#include <vector>

// The demo's material: a generated test signal and a setting in which all
// five bands do something audible, with each of the three designs.

constexpr int demoSampleRate = 44100;
constexpr double demoNoiseSeconds = 2.0;
constexpr double demoGapSeconds = 0.5;
constexpr double demoSweepSeconds = 6.0;

// Interleaved stereo at demoSampleRate: independent white noise on the two
// channels (-12 dBFS peak), a short gap, then a logarithmic sine sweep from
// 20 Hz to 20 kHz (-6 dBFS) on both, with 10 ms fades against clicks. The
// same every time.
std::vector<float> makeDemoSignal();

// "id=value" settings for ParameterSetting's applySetting.
const std::vector<std::string>& demoSettings();
