// The same output bits as the VST 2 library of the same build, however the
// format hands over changes and blocks.
#include "tests/scenarios/HostTools.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct Pair {
    Pair(HostContext& context, double rate, int maxBlock)
        : tested(context.driver.create()), reference(context.reference->create())
    {
        tested->setUp(rate, maxBlock);
        reference->setUp(rate, maxBlock);
    }
    std::unique_ptr<HostInstance> tested;
    std::unique_ptr<HostInstance> reference;
};

// The same noise into both buffers.
void fillBoth(Noise& noise, StereoBuffers& a, StereoBuffers& b, int frames)
{
    a.fillNoise(noise, static_cast<size_t>(frames), 0.5f);
    for (int c = 0; c < 2; ++c)
        std::memcpy(b.input(c), a.input(c), static_cast<size_t>(frames) * sizeof(float));
    b.keepInput();
}

bool blockAlike(HostContext& context, Pair& pair, StereoBuffers& a, StereoBuffers& b, int frames,
                const std::string& where)
{
    return processChecked(context, *pair.tested, a, frames, busyBound, where)
        && processChecked(context, *pair.reference, b, frames, busyBound, where + " (VST 2)")
        && sameOutput(context, b, a, frames, where);
}

void goldenAgainstVst2(HostContext& context)
{
    Pair pair(context, 48000, 512);
    StereoBuffers a(512), b(512);
    Noise noise(7);
    for (int round = 0; round < 8; ++round) {
        if (round == 0)
            applyChanges(*pair.tested, busySetting(*pair.tested), pair.reference.get());
        if (round == 3)
            applyChanges(*pair.tested, {{8, 0.9, 0}, {22, 1.0, 0}, {0, 0.4, 0}, {13, 0.7, 0}}, pair.reference.get());
        fillBoth(noise, a, b, 512);
        if (!blockAlike(context, pair, a, b, 512, format("block %d", round)))
            return;
    }
}

void changesAtOffsets(HostContext& context)
{
    const struct {
        const char* name;
        int frames;
        std::vector<Change> changes;
    } cases[] = {
        {"one block cut four times",
         512,
         {{1, 0.3, 0}, {2, 0.7, 100}, {8, 0.25, 100}, {1, 0.9, 333}, {0, 0.4, 511}}},
        {"changes out of order", 256, {{2, 0.9, 200}, {14, 0.2, 10}, {13, 0.8, 10}}},
        {"a change beyond the block applies after its last sample", 64, {{1, 0.2, 10}, {2, 0.9, 70}}},
        {"a single sample", 1, {{3, 0.1, 0}}},
    };
    for (const auto& c : cases) {
        Pair pair(context, 44100, 1024);
        applyChanges(*pair.tested, busySetting(*pair.tested), pair.reference.get());
        StereoBuffers a(1024), b(1024);
        Noise noise(11);
        fillBoth(noise, a, b, 256);
        if (!blockAlike(context, pair, a, b, 256, format("%s, before", c.name)))
            continue;
        applyChanges(*pair.tested, c.changes, pair.reference.get());
        fillBoth(noise, a, b, c.frames);
        if (!blockAlike(context, pair, a, b, c.frames, c.name))
            continue;
        // A plain block after it shows the state each was left in.
        fillBoth(noise, a, b, 1024);
        blockAlike(context, pair, a, b, 1024, format("%s, the block after", c.name));
    }
}

void blockSizes(HostContext& context)
{
    const int total = context.quick ? 8192 + 333 : 2 * 8192 + 333;
    for (double rate : {8000.0, 44100.0, 192000.0}) {
        for (int size : {1, 2, 3, 64, 100, 511, 512, 4096, 8192}) {
            Pair pair(context, rate, 8192);
            applyChanges(*pair.tested, busySetting(*pair.tested), pair.reference.get());
            StereoBuffers a(static_cast<size_t>(size)), b(8192);
            Noise noise(3);
            // The reference in blocks of 8192; the tested instance cut into
            // the size's blocks over the same samples.
            bool ok = true;
            for (int done = 0; done < total && ok; done += 8192) {
                const int n = std::min(8192, total - done);
                b.fillNoise(noise, static_cast<size_t>(n), 0.5f);
                ok = processChecked(context, *pair.reference, b, n, busyBound, "VST 2 reference");
                for (int at = 0; at < n && ok; at += size) {
                    const int m = std::min(size, n - at);
                    for (int ch = 0; ch < 2; ++ch)
                        std::memcpy(a.input(ch), b.input(ch) + at, static_cast<size_t>(m) * sizeof(float));
                    a.keepInput();
                    const std::string where = format("%g Hz, blocks of %d, frame %d", rate, size, done + at);
                    ok = processChecked(context, *pair.tested, a, m, busyBound, where);
                    for (int ch = 0; ch < 2 && ok; ++ch)
                        ok = context.expect(std::memcmp(a.output(ch), b.output(ch) + at,
                                                        static_cast<size_t>(m) * sizeof(float)) == 0,
                                            "%s: other bits than the VST 2 library in blocks of 8192", where.c_str());
                }
            }
        }
    }
}

void inPlace(HostContext& context)
{
    const int block = 512;
    auto separate = context.driver.create();
    auto shared = context.driver.create();
    for (HostInstance* instance : {separate.get(), shared.get()}) {
        instance->setUp(44100, block);
        applyChanges(*instance, busySetting(*instance));
    }
    StereoBuffers buffers(block);
    std::vector<float> channels[2] = {std::vector<float>(block), std::vector<float>(block)};
    Noise noise(13);
    for (int n = 0; n < 16; ++n) {
        buffers.fillNoise(noise, block, 0.5f);
        for (int c = 0; c < 2; ++c)
            std::memcpy(channels[c].data(), buffers.input(c), block * sizeof(float));
        if (!processChecked(context, *separate, buffers, block, busyBound, "separate buffers"))
            return;
        float* io[2] = {channels[0].data(), channels[1].data()};
        shared->process(io, io, block);
        for (int c = 0; c < 2; ++c)
            if (!context.expect(std::memcmp(channels[c].data(), buffers.output(c), block * sizeof(float)) == 0,
                                "block %d: in place differs from separate buffers on channel %d", n, c))
                return;
    }
}

} // namespace

void addAudioScenarios(std::vector<HostScenario>& list)
{
    list.push_back({"golden-against-vst2",
                    "every band at work, then changes mid-stream: the VST 2 library's output bits", hostReference,
                    goldenAgainstVst2});
    list.push_back({"changes-at-offsets",
                    "changes at sample offsets within a block give the VST 2 library's bits for blocks cut there",
                    hostReference, changesAtOffsets});
    list.push_back({"block-sizes",
                    "blocks of 1 to 8192 frames at 8000, 44100 and 192000 Hz give the VST 2 library's bits in "
                    "blocks of 8192",
                    hostReference, blockSizes});
    list.push_back({"in-place", "the same buffers for input and output give the same output", 0, inPlace});
}
