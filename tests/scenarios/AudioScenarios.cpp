// The same output bits as the VST 2 library of the same build, however the
// format hands over changes and blocks.
#include "framework/PresetText.h"
#include "tests/scenarios/HostTools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// An instance of the tested format beside one of the VST 2 library, set up alike, so that a
// scenario can feed both the same input and compare. It uses context.reference without a check,
// which is why the scenarios that build a Pair are listed with hostReference.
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
    // The noise is drawn once and copied. A second draw from the same generator would not repeat
    // the first, and the two instances would get different input.
    a.fillNoise(noise, static_cast<size_t>(frames), 0.5f);
    for (int c = 0; c < 2; ++c)
        std::memcpy(b.input(c), a.input(c), static_cast<size_t>(frames) * sizeof(float));
    // Input copied in by hand is followed by keepInput, here and in matchesInBlocks.
    b.keepInput();
}

// Runs one block through both instances and compares the output bits. The checks stop at the first
// failure, so the reference may not have processed a block that the tested instance has. After
// false the two can be out of step, and callers must not go on with the same pair.
bool blockAlike(HostContext& context, Pair& pair, StereoBuffers& a, StereoBuffers& b, int frames,
                const std::string& where)
{
    return processChecked(context, *pair.tested, a, frames, busyBound, where)
        && processChecked(context, *pair.reference, b, frames, busyBound, where + " (VST 2)")
        && sameOutput(context, b, a, frames, where);
}

// The bank text each saves is the same.
bool sameBank(HostContext& context, Pair& pair, const std::string& where)
{
    return context.expect(pair.tested->savedBankText() == pair.reference->savedBankText(),
                          "%s: the state holds another bank text than the VST 2 library's", where.c_str());
}

// Eight blocks of 512 frames through one pair. The busy setting comes before block 0 and four more
// changes before block 3, which leaves five blocks, 2560 frames, to show their effect before the
// bank texts are compared.
void goldenAgainstVst2(HostContext& context)
{
    Pair pair(context, 48000, 512);
    StereoBuffers a(512), b(512);
    Noise noise(7);
    for (int round = 0; round < 8; ++round) {
        if (round == 0)
            applyChanges(*pair.tested, busySetting(*pair.tested), pair.reference.get());
        // Each change is a parameter number, a value and a sample offset in the next block.
        if (round == 3)
            applyChanges(*pair.tested, {{8, 0.9, 0}, {22, 1.0, 0}, {0, 0.4, 0}, {13, 0.7, 0}}, pair.reference.get());
        fillBoth(noise, a, b, 512);
        if (!blockAlike(context, pair, a, b, 512, format("block %d", round)))
            return;
        // Both formats doing nothing would agree too.
        if (round == 1)
            context.expect(std::memcmp(a.output(0), a.input(0), 512 * sizeof(float)) != 0,
                           "the busy setting leaves the input as it was");
    }
    sameBank(context, pair, "after the changes");
}

// Changes are handed over before the block they belong to, and each case gets a new pair, so a
// failure ends that case only and the next one still runs.
void changesAtOffsets(HostContext& context)
{
    // In the first case the offsets 0, 100, 333 and 511 divide the 512 frames into stretches of
    // 100, 233, 178 and 1, so the last change reaches a single sample of this block. Two changes
    // share offset 100. In the third case offset 70 lies past the 64 frames, so only the block
    // after it can show that change.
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
        {"a block of no frames applies its changes", 0, {{1, 0.8, 0}, {13, 0.6, 0}}},
    };
    for (const auto& c : cases) {
        Pair pair(context, 44100, 1024);
        applyChanges(*pair.tested, busySetting(*pair.tested), pair.reference.get());
        StereoBuffers a(1024), b(1024);
        Noise noise(11);
        // The busy setting gets a block of its own, so that the changes of the case meet filters
        // already running.
        fillBoth(noise, a, b, 256);
        if (!blockAlike(context, pair, a, b, 256, format("%s, before", c.name)))
            continue;
        applyChanges(*pair.tested, c.changes, pair.reference.get());
        fillBoth(noise, a, b, c.frames);
        if (!blockAlike(context, pair, a, b, c.frames, c.name))
            continue;
        // A plain block after it shows the state each was left in.
        fillBoth(noise, a, b, 1024);
        // For the case of no frames this is the first output that can differ, since there was
        // nothing to compare in the block itself. The bank texts are compared only when the audio
        // agreed.
        if (blockAlike(context, pair, a, b, 1024, format("%s, the block after", c.name)))
            sameBank(context, pair, c.name);
    }
}

// Noise through the VST 2 library in blocks of 8192, in the busy setting as
// the tested format delivers it: what the tested format must give however
// its blocks are cut.
struct Expected {
    // Indexed by channel, each as long as the whole stream. The input is kept as well, so that
    // every block pattern replays exactly the samples the reference heard.
    std::vector<float> in[2];
    std::vector<float> out[2];
};

// Fills expected with total frames of input and reference output. Returns false when the reference
// itself fails its checks; expected is then incomplete and callers stop.
bool expectedOutput(HostContext& context, double rate, int total, Expected& expected)
{
    // The tested instance processes no audio here. It supplies the busy setting and takes the
    // changes along with the reference.
    Pair pair(context, rate, 8192);
    applyChanges(*pair.tested, busySetting(*pair.tested), pair.reference.get());
    StereoBuffers b(8192);
    Noise noise(3);
    for (int c = 0; c < 2; ++c) {
        expected.in[c].assign(static_cast<size_t>(total), 0.0f);
        expected.out[c].assign(static_cast<size_t>(total), 0.0f);
    }
    // The last block may be shorter: 8525 frames are run as 8192 and 333.
    for (int done = 0; done < total; done += 8192) {
        const int n = std::min(8192, total - done);
        b.fillNoise(noise, static_cast<size_t>(n), 0.5f);
        if (!processChecked(context, *pair.reference, b, n, busyBound, format("%g Hz, VST 2 reference", rate)))
            return false;
        for (int c = 0; c < 2; ++c) {
            std::copy(b.input(c), b.input(c) + n, expected.in[c].begin() + done);
            std::copy(b.output(c), b.output(c) + n, expected.out[c].begin() + done);
        }
    }
    return true;
}

// A fresh instance of the tested format over the expected input, in blocks
// of the pattern's sizes in turn, into buffers of its largest size (so that
// a single size's guards sit right after the block). A block of no frames
// must leave its outputs as they were.
void matchesInBlocks(HostContext& context, double rate, const std::vector<int>& pattern, const Expected& expected)
{
    // The pattern must not be empty and needs one size above 0, or the loop below would never
    // advance.
    const int largest = std::max(1, *std::max_element(pattern.begin(), pattern.end()));
    auto tested = context.driver.create();
    tested->setUp(rate, largest);
    applyChanges(*tested, busySetting(*tested));
    std::string name;
    for (int size : pattern)
        name += format("%s%d", name.empty() ? "" : ",", size);
    const int total = static_cast<int>(expected.in[0].size());
    StereoBuffers a(static_cast<size_t>(largest));
    const float untouched = 7.0f;
    // done counts frames and k counts blocks. With the pattern 3, 0, 5 and 8525 frames, done goes
    // 0, 3, 3, 8, 11 and so on; at 8523 a block of none follows, then the 5 is cut to the 2 frames
    // left.
    for (int done = 0, k = 0; done < total; ++k) {
        const int m = std::min(pattern[static_cast<size_t>(k) % pattern.size()], total - done);
        for (int c = 0; c < 2; ++c)
            std::copy(expected.in[c].begin() + done, expected.in[c].begin() + done + m, a.input(c));
        a.keepInput();
        // Noise of amplitude 0.5 is far from this value, so a write into the outputs would show.
        if (m == 0)
            a.fillOutput(untouched);
        const std::string where = format("%g Hz, blocks of %s, frame %d", rate, name.c_str(), done);
        if (!processChecked(context, *tested, a, m, busyBound, where))
            return;
        for (int c = 0; c < 2; ++c) {
            // With no frames the whole buffer is searched for writes, as comparing zero samples
            // would always succeed. Otherwise the bits are compared, not the values: 0 and -0
            // count as different, and a NaN can match itself.
            const bool same = m == 0
                ? std::all_of(a.output(c), a.output(c) + largest, [=](float x) { return x == untouched; })
                : std::equal(a.output(c), a.output(c) + m, expected.out[c].begin() + done,
                             [](float x, float y) { return std::memcmp(&x, &y, 4) == 0; });
            if (!context.expect(same, "%s: %s", where.c_str(),
                                m == 0 ? "a block of no frames wrote into its outputs"
                                       : "other bits than the VST 2 library in blocks of 8192"))
                return;
        }
        done += m;
    }
}

// The reference runs once per rate and all patterns are held against that one result.
void blockSizes(HostContext& context)
{
    // Each pattern repeats over the stream; a 0 is a block of no frames.
    const std::vector<std::vector<int>> patterns = {
        {3, 0, 5}, {255, 256, 257}, {1, 8191, 17, 333}, {0, 64, 0, 0, 100},
        {1, 2, 3, 5, 16, 64, 100, 511, 512, 1000, 2048, 4096, 8192, 1}};
    // The odd 333 frames make the stream end within a block. In the long pattern the sizes before
    // 8192 add up to 8358, so a quick run cuts that block to 167 frames, while the full 16717
    // frames hold it whole.
    const int total = context.quick ? 8192 + 333 : 2 * 8192 + 333;
    for (double rate : {8000.0, 44100.0, 192000.0}) {
        Expected expected;
        if (!expectedOutput(context, rate, total, expected))
            return;
        for (const std::vector<int>& pattern : patterns)
            matchesInBlocks(context, rate, pattern, expected);
    }
}

// Unlike blockSizes, each instance keeps to one block size. Sizes that do not divide the stream
// end on a shorter block: 24576 frames in blocks of 7 leave 6 for the last.
void ratesAndBlockSizes(HostContext& context)
{
    // Long enough for the largest block to come twice and for every glide
    // to end at the highest rate.
    const int total = context.quick ? 2 * 8192 : 3 * 8192;
    for (double rate : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0,
                        192000.0, 384000.0}) {
        Expected expected;
        if (!expectedOutput(context, rate, total, expected))
            return;
        for (int block : {1, 2, 3, 7, 64, 100, 511, 512, 4096, 8192})
            matchesInBlocks(context, rate, {block}, expected);
    }
}

// Centre frequencies that only a stored text states exactly, at the points
// of the sample rate where the designs' trigonometry degenerates.
void designsAtSpecialFrequencies(HostContext& context)
{
    for (double rate : {8000.0, 44100.0, 48000.0, 96000.0}) {
        for (double fraction : {0.5, 0.25, 1.0 / 3.0, 0.125}) {
            // Half of 8000 Hz stays at 4000, but half of 44100 Hz is 22050 and is held to 20000.
            // The lower limit is not reached with these rates, whose smallest result is 1000.
            const double frequency = std::min(std::max(rate * fraction, 20.0), 20000.0);
            for (const char* type : {"Kestro A", "Kestro B", "Orfanidis"}) {
                for (const char* gain : {"0.125", "1", "8"}) {
                    // Nine significant digits are written, so a third of 8000 Hz is stored as
                    // 2666.66667. The gains 0.125 and 8 are reciprocals, with 1 between them.
                    Preset special{"Special", {{"A:centerFreq", format("%.9g", frequency)},
                                               {"A:peakingGain", gain}, {"A:type", type}}};
                    const std::string bank = bankToText({special});
                    const std::string where = format("%s at %g Hz, gain %s, %g Hz", type, frequency, gain, rate);
                    Pair pair(context, rate, 256);
                    // Both instances take the same text after being set up. A refusal ends the
                    // whole scenario, whereas a difference in the audio below ends only this
                    // combination.
                    if (!context.expect(pair.tested->restoreForm(StoredForm::text, bank)
                                            && pair.reference->restoreForm(StoredForm::text, bank),
                                        "%s: the bank text is refused", where.c_str()))
                        return;
                    StereoBuffers a(256), b(256);
                    Noise noise(17);
                    for (int n = 0; n < 8; ++n) {
                        fillBoth(noise, a, b, 256);
                        if (!blockAlike(context, pair, a, b, 256, format("%s, block %d", where.c_str(), n)))
                            break;
                    }
                }
            }
        }
    }
}

// A host that changes the project's rate sets the instance up again, the
// format's way, with a change gliding and the filters ringing.
void rateChanges(HostContext& context)
{
    // Skipping returns without a failed expectation. With a new instance there would be no running
    // state to carry over a change of rate.
    if (!context.driver.changesRateInPlace()) {
        std::printf("    skipped: the %s driver makes a new instance for a new rate\n", context.driver.format());
        return;
    }
    Pair pair(context, 44100, 512);
    applyChanges(*pair.tested, busySetting(*pair.tested), pair.reference.get());
    StereoBuffers a(512), b(512);
    Noise noise(23);
    for (double rate : {96000.0, 8000.0, 384000.0, 22050.0, 192000.0, 44100.0}) {
        for (int n = 0; n < 8; ++n) {
            // The changes come two blocks, 1024 frames, before the next setUp.
            if (n == 6)
                applyChanges(*pair.tested, {{1, 0.8, 0}, {8, 0.1, 0}}, pair.reference.get());
            fillBoth(noise, a, b, 512);
            if (!blockAlike(context, pair, a, b, 512, format("block %d before %g Hz", n, rate)))
                return;
        }
        // No parameters are sent again after setUp, so the following blocks also compare what each
        // instance kept. No block follows the last rate, hence five changes between blocks from
        // six rates.
        pair.tested->setUp(rate, 512);
        pair.reference->setUp(rate, 512);
    }
}

// Compares the tested format with itself and needs no reference: two instances with the same
// setting get the same noise, one with separate buffers and one writing over its input.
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
        // Taken before processing, since the shared instance overwrites these samples with its
        // output in every round.
        for (int c = 0; c < 2; ++c)
            std::memcpy(channels[c].data(), buffers.input(c), block * sizeof(float));
        if (!processChecked(context, *separate, buffers, block, busyBound, "separate buffers"))
            return;
        float* io[2] = {channels[0].data(), channels[1].data()};
        // Called directly because processChecked works on StereoBuffers, which keep input and
        // output apart. The comparison below stands in for its checks: output equal in every bit
        // to the checked one is within the same bounds.
        shared->process(io, io, block);
        for (int c = 0; c < 2; ++c)
            if (!context.expect(std::memcmp(channels[c].data(), buffers.output(c), block * sizeof(float)) == 0,
                                "block %d: in place differs from separate buffers on channel %d", n, c))
                return;
    }
}

} // namespace

// Each entry gives a name, a summary, flags for what the scenario needs and the function. Flags
// combine with |.
void addAudioScenarios(std::vector<HostScenario>& list)
{
    list.push_back({"golden-against-vst2",
                    "every band at work, then changes mid-stream: the VST 2 library's output bits and bank text",
                    hostReference, goldenAgainstVst2});
    list.push_back({"changes-at-offsets",
                    "changes at sample offsets within a block, and in a block of no frames, give the VST 2 "
                    "library's bits for blocks cut there, and its bank text",
                    hostReference, changesAtOffsets});
    list.push_back({"block-sizes",
                    "blocks of changing lengths and of no frames at 8000, 44100 and 192000 Hz give the VST 2 "
                    "library's bits in blocks of 8192; a block of no frames writes nothing",
                    hostReference, blockSizes});
    list.push_back({"rates-and-block-sizes",
                    "12 rates from 8000 to 384000 Hz by blocks of 1 to 8192 frames, each in buffers of its size: "
                    "the VST 2 library's bits in blocks of 8192",
                    hostReference, ratesAndBlockSizes});
    list.push_back({"designs-at-special-frequencies",
                    "each design at a half, a quarter, a third and an eighth of the sample rate, restored from a "
                    "bank text: the VST 2 library's bits, finite and bounded",
                    hostReference | hostEqualiser, designsAtSpecialFrequencies});
    list.push_back({"rate-changes",
                    "the rate changed five times between blocks, with changes gliding: the VST 2 library's bits",
                    hostReference, rateChanges});
    // No flags, as this one builds no Pair and never touches context.reference.
    list.push_back({"in-place", "the same buffers for input and output give the same output", 0, inPlace});
}
