#pragma once

#include <cstdint>
#include <vector>

// A fixed scenario through the equaliser: all five bands at work with their
// three designs, parameters changed mid-stream. Returns a hash of every
// output bit; picks receives a few samples.
uint64_t renderGoldenScenario(std::vector<float>* picks = nullptr);

// The hash that every build, native or Windows, must produce.
constexpr uint64_t goldenHash = 0xaf7de6fb23e3e912ull;
