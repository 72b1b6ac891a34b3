// What the scenarios share: the equaliser's parameter layout as a host sees
// it, a few parameter settings, and one checked audio call.
#pragma once

#include "tests/reliability/AudioBuffers.h"
#include "tests/reliability/Scenario.h"

#include <string>
#include <vector>

// Index 0 is the master gain, then six per band A to E.
enum BandParameter { bandFrequency, bandGain, bandQ, bandBypass, bandCompensation, bandType, paramsPerBand };
constexpr int numBands = 5;
constexpr int numEqualiserParams = 1 + numBands * paramsPerBand;
inline int bandParameter(int band, BandParameter which) { return 1 + band * paramsPerBand + which; }

// Bands spread over the spectrum, boosting and cutting, every design: the
// filters do real work, and the output stays within busyBound for inputs
// within ±1.
void setBusyParameters(const Instance& instance);
constexpr float busyBound = 100.0f;
// The largest output any setting gives for inputs within ±1, with room for
// the overshoot of a coefficient glide: the master gain's 4 times each
// band's 8, and a margin.
constexpr float extremeBound = 1.0e7f;

// Every parameter at a random normalised value.
void setRandomParameters(const Instance& instance, Noise& noise);
std::vector<float> parameterValues(const Instance& instance);

// One audio call on the first frames of the buffers, then the checks every
// block gets: guard zones intact, input untouched, output finite and within
// bound. Returns false (having recorded why) on the first fault found.
bool processChecked(Context& context, const Instance& instance, StereoBuffers& buffers, int frames, bool replacing,
                    float bound, const std::string& where);
