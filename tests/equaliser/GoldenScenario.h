#pragma once

#include <cstdint>
#include <vector>

#include "equaliser/BiquadCoeffs.h"

class Borvane;

// Sets one band of the plug-in.
void setBand(Borvane& plugin, int index, double centre, double gain, double Q,
             BiquadCoeffs::PeakingType type, bool compensate = true);

// All five bands at work, each with its own design.
void setAllBands(Borvane& plugin);

// A fixed scenario through the equaliser: all five bands at work with their
// three designs, parameters changed mid-stream. Returns a hash of every
// output bit; picks receives a few samples.
uint64_t renderGoldenScenario(std::vector<float>* picks = nullptr);

// The hash that every build, native or Windows, must produce.
constexpr uint64_t goldenHash = 0xaf7de6fb23e3e912ull;
