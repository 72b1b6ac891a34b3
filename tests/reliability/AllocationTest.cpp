// The equaliser's own audio path allocates nothing, without any adaptor:
// global operator new and delete are replaced by versions that count while
// a block is being processed. The adaptors' process entries are real-time
// scopes in the test builds, which the host scenarios drive through every
// built library.
#include "equaliser/Borvane.h"
#include "tests/reliability/AllocationCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two input and two output channels of repeatable noise, held in one vector: in[0] and in[1] feed
// the inputs, in[2] and in[3] take the outputs. The pointer lists refer into those vectors, so
// they must not be resized after construction.
struct Stereo {
    explicit Stereo(int frames) : in(4, std::vector<float>(static_cast<size_t>(frames)))
    {
        unsigned state = 12345;
        for (auto& channel : in)
            for (float& x : channel) {
                state = state * 1664525u + 1013904223u;
                // The upper 24 bits of the state, 0 to 16777215, are centred and scaled to -1 up
                // to just below 1: 0 gives -1, 8388608 gives 0. Every such value fits a float
                // exactly.
                x = static_cast<float>(static_cast<int>(state >> 8) - (1 << 23)) / (1 << 23);
            }
        inputs = {in[0].data(), in[1].data()};
        outputs = {in[2].data(), in[3].data()};
    }
    std::vector<std::vector<float>> in;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
};

// Moves every band and the master gain away from the defaults, so that the
// bands filter and glide.
void setBusyParameters(ParameterList& list)
{
    // 7 and 31 share no factor, so 31 parameters in a row get 31 different values, from 0.1 to
    // about 0.874. Index 5, for example, gives 35 % 31 = 4 and so about 0.203.
    for (int i = 0; i < list.size(); ++i)
        list.setNormalized(i, 0.1f + 0.8f * static_cast<float>((i * 7) % 31) / 31.0f);
}

TEST(AudioPathAllocation, BorvaneProcessAllocatesNothing)
{
    Borvane plugin;
    plugin.getSampleRate().setValue(48000);
    setBusyParameters(plugin.getParameters());
    Stereo buffers(512);
    // One block runs before counting starts, so that work done only on the first call stays out of
    // the totals.
    plugin.process(buffers.inputs.data(), buffers.outputs.data(), 512);

    AllocationCount count;
    for (int n = 0; n < 200; ++n) {
        plugin.process(buffers.inputs.data(), buffers.outputs.data(), 512);
        // This overwrites the first 64 input samples, so later rounds filter a signal that has
        // already been filtered.
        plugin.process(buffers.inputs.data(), buffers.inputs.data(), 64); // in place
    }
    EXPECT_EQ(count.allocated(), 0);
    EXPECT_EQ(count.released(), 0);
}

} // namespace
