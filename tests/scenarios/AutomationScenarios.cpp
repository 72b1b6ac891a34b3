// Automation as hosts play it: values read back and played again, changes
// at every sample or every few, and the same changes whatever the blocks
// around them.
#include "tests/scenarios/HostTools.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A host records automation from the values it reads and plays it back:
// what it read must set the same state, and show the same text, again.
void automationPlaysBackWhatWasRead(HostContext& context)
{
    auto instance = context.driver.create();
    instance->setUp(44100, 64);
    StereoBuffers buffers(64);
    // A block of no frames brings the change to the plug-in.
    const auto setAndRead = [&](int index, double value) {
        instance->showParameter(index, instance->setParameter(index, value));
        instance->process(buffers.inputs(), buffers.outputs(), 0);
        return instance->parameter(index);
    };
    for (int index = 0; index < instance->parameterCount(); ++index) {
        for (int step = 0; step <= 100; ++step) {
            const double value = step / 100.0;
            const double read = setAndRead(index, value);
            const double again = setAndRead(index, read);
            const std::optional<std::string> shown = instance->textOf(index, value);
            const std::optional<std::string> shownAgain = instance->textOf(index, read);
            if (!context.expect(std::fabs(again - read) <= 1e-6 && shown == shownAgain,
                                "parameter %d set to %g reads %.9g (\"%s\"), set to that reads %.9g (\"%s\")", index,
                                value, read, shown.value_or("").c_str(), again, shownAgain.value_or("").c_str()))
                break;
        }
    }
}

// Every parameter at a random value every interval samples, as changes
// within blocks of 256 (cut there where the format takes changes only
// between blocks); the host shows each value's text after each block.
void automate(HostContext& context, int interval, int total)
{
    const int block = 256;
    auto instance = context.driver.create();
    instance->setUp(44100, block);
    applyChanges(*instance, busySetting(*instance));
    const int count = instance->parameterCount();
    StereoBuffers buffers(block);
    Noise noise(21);
    Noise values(22);
    std::vector<double> last(static_cast<size_t>(count));
    for (int done = 0; done < total; done += block) {
        for (int offset = 0; offset < block; offset += interval)
            for (int i = 0; i < count; ++i)
                last[static_cast<size_t>(i)] = instance->setParameter(i, 0.5 + 0.5 * values.next(), offset);
        buffers.fillNoise(noise, block, 0.25f);
        if (!processChecked(context, *instance, buffers, block, extremeBound,
                            format("automating every %d samples, frame %d", interval, done)))
            return;
        for (int i = 0; i < count; ++i) {
            const std::optional<std::string> text = instance->textOf(i, last[static_cast<size_t>(i)]);
            if (!context.expect(!text || !text->empty(), "parameter %d at %g shows no text", i,
                                last[static_cast<size_t>(i)]))
                return;
        }
    }
}

void automationEvery32Samples(HostContext& context)
{
    automate(context, 32, context.quick ? 44100 : 4 * 44100);
}

void automationEverySample(HostContext& context)
{
    automate(context, 1, context.quick ? 4096 : 32768);
}

// Changes at the same samples give the same output however the blocks
// between them are cut: glides that start, run on and end inside blocks of
// every length.
void automationIndependentOfBlockCuts(HostContext& context)
{
    const int interval = 64;
    const int changes = context.quick ? 200 : 1000;
    const std::vector<std::vector<int>> cuts = {{64}, {32, 32}, {1, 63}, {17, 47}, {63, 1}, {3, 3, 58}};
    std::vector<float> reference[2];
    for (size_t k = 0; k < cuts.size(); ++k) {
        auto instance = context.driver.create();
        instance->setUp(44100, interval);
        const int count = instance->parameterCount();
        StereoBuffers buffers(interval);
        Noise noise(91);
        Noise values(92);
        std::vector<float> signal[2];
        for (int n = 0; n < changes; ++n) {
            // A few parameters at a time, and now and then none, so that
            // glides both overlap and come to rest.
            if (n % 8 < 5)
                for (int i = 0; i < 3; ++i) {
                    const double r = 0.5 + 0.5 * values.next();
                    instance->setParameter(static_cast<int>(r * count) % count, 0.5 + 0.5 * values.next());
                }
            buffers.fillNoise(noise, interval, 0.5f);
            int offset = 0;
            for (int length : cuts[k]) {
                float* in[2] = {buffers.input(0) + offset, buffers.input(1) + offset};
                float* out[2] = {buffers.output(0) + offset, buffers.output(1) + offset};
                instance->process(in, out, length);
                offset += length;
            }
            if (!checkedBlock(context, buffers, interval, extremeBound, format("cut %zu, block %d", k, n)))
                return;
            for (int c = 0; c < 2; ++c)
                signal[c].insert(signal[c].end(), buffers.output(c), buffers.output(c) + interval);
        }
        if (k == 0) {
            reference[0].swap(signal[0]);
            reference[1].swap(signal[1]);
            continue;
        }
        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < reference[c].size(); ++i)
                if (std::memcmp(&reference[c][i], &signal[c][i], sizeof(float)) != 0) {
                    context.expect(false, "cut %zu: channel %d frame %zu is %.9g, in whole blocks %.9g", k, c, i,
                                   signal[c][i], reference[c][i]);
                    return;
                }
    }
}

} // namespace

void addAutomationScenarios(std::vector<HostScenario>& list)
{
    list.push_back({"automation-plays-back-what-was-read",
                    "every parameter at 101 points: the value read back, set again, reads and shows the same", 0,
                    automationPlaysBackWhatWasRead});
    list.push_back({"automation-every-32-samples",
                    "every parameter at a random value every 32 samples within blocks: bounded output, texts shown",
                    0, automationEvery32Samples});
    list.push_back({"automation-every-sample",
                    "every parameter at a random value every sample within blocks: bounded output, texts shown", 0,
                    automationEverySample});
    list.push_back({"automation-independent-of-block-cuts",
                    "changes at the same samples give the same output whatever the blocks between them", 0,
                    automationIndependentOfBlockCuts});
}
