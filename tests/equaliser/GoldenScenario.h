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

// A hash of the coefficient bits of every design over a grid of centres,
// Qs, gains and types at the common sample rates, and of the gain smoother's
// coefficient over a range of rates: the designs' mathematics functions must
// give the same bits in every build too.
uint64_t hashDesignSweep();

// The hashes that every build, native or Windows, must produce.
constexpr uint64_t goldenHash = 0xe42e9da27b68417bull;
constexpr uint64_t designSweepHash = 0x8b482cec47a6c4c4ull;
