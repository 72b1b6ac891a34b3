#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "equaliser/Borvane.h"

// The magnitude response of the equaliser's settings as numbers and as an
// SVG plot, from the designed sections' own responses (with loudness
// compensation) at the plug-in's sample rate.
struct ResponseTable
{
    // From 20 Hz to 20 kHz (or just below the Nyquist frequency), evenly
    // spaced on a logarithmic axis.
    std::vector<double> frequencies;
    // Each band's gain in dB at each frequency, bypassed or not.
    std::vector<std::array<double, Borvane::numSections>> bands;
    // The bands that are not bypassed and the master gain together, in dB.
    std::vector<double> total;
};

// The gain in dB of a response as the coefficients' response() gives it.
double responseDecibels(std::pair<double, double> response);

ResponseTable computeResponse(const Borvane& plugin, int pointsPerDecade = 100);

// A header line, then "frequency,A,B,C,D,E,total" per frequency: Hz, dB.
std::string responseCsv(const ResponseTable& table);

// Labelled axes (Hz with decade labels, dB), a curve per band (dashed when
// bypassed), the total, and a legend with each band's settings.
std::string responseSvg(const Borvane& plugin, const ResponseTable& table);
