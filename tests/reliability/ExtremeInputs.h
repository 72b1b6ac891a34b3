// Finite input no microphone produces but hosts pass on: denormal numbers
// and the extremes of the float range, each as a square wave of two values
// (16 samples each, the channels in opposite phase).
#pragma once

#include "tests/reliability/AudioBuffers.h"

#include <cfloat>
#include <limits>

struct ExtremeInput {
    const char* name;
    float a;
    float b;
};

inline constexpr ExtremeInput extremeInputs[] = {
    {"denormal numbers", 1e-40f, -3e-39f},
    {"the smallest denormal", std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min()},
    {"the largest floats", FLT_MAX, -FLT_MAX},
    {"a full-scale square wave", 1.0f, -1.0f},
    {"1e30", 1e30f, 1e30f},
};

inline void fillExtremeInput(StereoBuffers& buffers, const ExtremeInput& input, int frames)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            buffers.input(c)[i] = ((i / 16 + c) % 2) ? input.a : input.b;
    buffers.keepInput();
}
