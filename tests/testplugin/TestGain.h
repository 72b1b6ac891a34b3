// The test product's plug-in: out = in * gain on the chosen channels, the
// input unchanged when bypassed. Its three parameters are of the kinds a
// format must carry besides the equaliser's: a gain in dB, a switch, a list.
#pragma once

#include "framework/BoolParam.h"
#include "framework/ListParam.h"
#include "framework/MusicPlugin.h"
#include "framework/UnitParams.h"

class TestGain : public MusicPlugin {
public:
    TestGain();

    void suspend() override {}
    void process(const float* const* inputs, float* const* outputs, int32_t sampleFrames) override;

    GainParam gain;
    OnOffParam bypass;
    // 0 both, 1 left only, 2 right only.
    ListParam<int> channels;
};
