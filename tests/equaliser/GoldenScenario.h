#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "equaliser/BiquadCoeffs.h"

class Borvane;

// Sets one band of the plug-in.
void setBand(Borvane& plugin, int index, double centre, double gain, double Q,
             BiquadCoeffs::PeakingType type, bool compensate = true);

// All five bands at work, each with its own design.
void setAllBands(Borvane& plugin);

// The scenario's input: stereo noise from the seed, at most half full scale.
inline void goldenNoise(uint32_t seed, float* left, float* right, size_t frames)
{
    for (size_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        left[i] = 0.5f * static_cast<float>(seed / 2147483648.0 - 1.0);
        seed = seed * 1664525u + 1013904223u;
        right[i] = 0.5f * static_cast<float>(seed / 2147483648.0 - 1.0);
    }
}

// The hashes are FNV-1a from hashStart over the bytes of the values mixed in.
constexpr uint64_t hashStart = 1469598103934665603ull;
template <typename T>
void mixHash(uint64_t& hash, const T& value)
{
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (unsigned char b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
}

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
