// The adaptor made directly, without the module, for the tests that watch
// it from inside the process while its threads run.
#pragma once

#include "equaliser/Borvane.h"
#include "tests/vst3/Vst3Host.h"
#include "vst3/MusicPluginVst3Adaptor.h"

#include <memory>
#include <vector>

// One reference to a new adaptor without an editor, released with the object.
class DirectAdaptor {
public:
    DirectAdaptor()
        : adaptor(new MusicPluginVst3Adaptor([] { return std::unique_ptr<MusicPlugin>(new Borvane()); }, {}))
    {
        component()->initialize(nullptr);
        ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 1024, 48000.0};
        processor()->setupProcessing(setup);
        component()->setActive(1);
    }
    ~DirectAdaptor() { adaptor->release(); }
    DirectAdaptor(const DirectAdaptor&) = delete;
    DirectAdaptor& operator=(const DirectAdaptor&) = delete;

    vst3::IComponent* component() { return adaptor; }
    vst3::IAudioProcessor* processor() { return adaptor; }
    vst3::IEditController* controller() { return adaptor; }

private:
    using ProcessSetup = vst3::ProcessSetup;
    MusicPluginVst3Adaptor* adaptor;
};

// Stereo noise in, room for stereo out.
struct Block {
    explicit Block(int frames) : left(static_cast<size_t>(frames)), right(left.size()), outLeft(left.size()),
                                 outRight(left.size())
    {
        uint32_t seed = 3;
        for (size_t i = 0; i < left.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            left[i] = right[i] = static_cast<float>(seed / 4294967296.0 - 0.5);
        }
    }
    std::vector<float> left, right, outLeft, outRight;
    const float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
};
