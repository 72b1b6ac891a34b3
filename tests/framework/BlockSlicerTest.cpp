/*
 * Checks how a block is cut at event offsets, by recording the calls the slicer makes, and how a
 * slice is passed to a plug-in with its channel pointers moved along. Events and slices go into
 * one log, so their relative order is tested too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/BlockSlicer.h"
#include "framework/MusicPlugin.h"

namespace {

// Returns the calls in the order they were made: events by index, slices by start and length.
std::vector<std::string> slicesOf(int32_t frames, const std::vector<int64_t>& offsets)
{
    std::vector<std::string> log;
    processInSlices(
        frames, offsets.size(), [&](size_t i) { return offsets[i]; },
        [&](size_t i) { log.push_back("event " + std::to_string(i)); },
        [&](int32_t start, int32_t count) {
            log.push_back("slice " + std::to_string(start) + " " + std::to_string(count));
        });
    return log;
}

// Adds the number of earlier calls to each sample, so the output tells which call wrote it.
class CountingPlugin : public MusicPlugin {
public:
    CountingPlugin() : MusicPlugin("Test", "Test", "", "", 2, 2, false) {}
    void suspend() override {}
    void process(const float* const* inputs, float* const* outputs, int32_t sampleFrames) override
    {
        for (int c = 0; c < 2; ++c)
            for (int32_t k = 0; k < sampleFrames; ++k)
                outputs[c][k] = inputs[c][k] + static_cast<float>(calls);
        ++calls;
    }
    int calls = 0;
};

} // namespace

TEST(BlockSlicer, EachEventAtItsOwnSample)
{
    using Log = std::vector<std::string>;
    // An event is logged ahead of the slice that starts at its offset. In the second case events 1
    // and 2 share offset 10, so both come before "slice 10 30", and no empty slice appears between
    // them.
    struct Case {
        const char* name;
        int32_t frames;
        std::vector<int64_t> offsets;
        Log log;
    } cases[] = {
        {"no events: one slice", 64, {}, {"slice 0 64"}},
        {"events sharing an offset",
         64,
         {0, 10, 10, 40},
         {"event 0", "slice 0 10", "event 1", "event 2", "slice 10 30", "event 3", "slice 40 24"}},
        {"unsorted and negative offsets apply at the current position",
         64,
         {20, 5, -3},
         {"slice 0 20", "event 0", "event 1", "event 2", "slice 20 44"}},
        {"beyond the block after its last sample",
         64,
         {63, 64, int64_t{1} << 40},
         {"slice 0 63", "event 0", "slice 63 1", "event 1", "event 2"}},
        {"zero frames only apply", 0, {0, 5}, {"event 0", "event 1"}},
        {"negative frame count counts as zero", -4, {2}, {"event 0"}},
        {"one sample", 1, {0, 1}, {"event 0", "slice 0 1", "event 1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slicesOf(c.frames, c.offsets), c.log) << c.name;
}

TEST(BlockSlicer, ChannelSliceOffsetsEveryChannel)
{
    CountingPlugin plugin;
    ChannelSlice slice(plugin);
    std::vector<float> inL(8, 1.0f), inR(8, 2.0f), outL(8, 0.0f), outR(8, 0.0f);
    const float* inputs[] = {inL.data(), inR.data()};
    float* outputs[] = {outL.data(), outR.data()};
    // The single event at 3 cuts the 8 frames into 0 to 2 and 3 to 7.
    processInSlices(
        8, 1, [](size_t) { return 3; }, [](size_t) {},
        [&](int32_t start, int32_t count) { slice.process(plugin, inputs, outputs, start, count); });
    // The first call adds 0 and the second 1, so the step up must come at index 3. Pointers left
    // at the block's start would overwrite the first samples instead.
    EXPECT_EQ(outL, (std::vector<float>{1, 1, 1, 2, 2, 2, 2, 2}));
    EXPECT_EQ(outR, (std::vector<float>{2, 2, 2, 3, 3, 3, 3, 3}));
}
