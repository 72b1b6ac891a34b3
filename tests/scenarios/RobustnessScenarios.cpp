// Input no microphone produces but hosts pass on: NaN, infinities, denormal
// numbers and the extremes of the float range.
#include "tests/reliability/ExtremeInputs.h"
#include "tests/scenarios/HostTools.h"

#include <limits>

namespace {

// The last sample has none after it in its own block, so the next block is the first to meet
// whatever it left in the filters.
enum class Placement { oneSampleLeft, lastSampleRight, wholeBlock };

// Overwrites part of an input that is already filled; the samples not named by the placement keep
// their noise. With 64 frames the single samples are left 32 and right 63.
void poison(StereoBuffers& buffers, int frames, float value, Placement placement)
{
    switch (placement) {
    case Placement::oneSampleLeft:
        buffers.input(0)[frames / 2] = value;
        break;
    case Placement::lastSampleRight:
        buffers.input(1)[frames - 1] = value;
        break;
    case Placement::wholeBlock:
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                buffers.input(c)[i] = value;
        break;
    }
    // Makes the poisoned samples the input that inputUnchanged compares with; without this the
    // poison itself would count as a change made by the plug-in.
    buffers.keepInput();
}

// Runs 2 block sizes * 3 values * 3 placements = 18 cases, each in three stages: noise, one
// poisoned block, noise again.
void nonFiniteInputRecovers(HostContext& context)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float value;
    } kinds[] = {{"NaN", std::numeric_limits<float>::quiet_NaN()}, {"+inf", infinity}, {"-inf", -infinity}};
    const struct {
        const char* name;
        Placement placement;
    } placements[] = {{"one left sample", Placement::oneSampleLeft},
                      {"the last right sample", Placement::lastSampleRight},
                      {"a whole block", Placement::wholeBlock}};
    for (int block : {64, 512}) {
        for (const auto& kind : kinds) {
            for (const auto& place : placements) {
                // A new instance for each case, so that nothing an earlier poison left behind can
                // reach this one.
                auto instance = context.driver.create();
                instance->setUp(44100, block);
                applyChanges(*instance, busySetting(*instance));
                StereoBuffers buffers(static_cast<size_t>(block));
                Noise noise(51);
                const std::string where = format("%s in %s, blocks of %d", kind.name, place.name, block);
                bool ok = true;
                // Fills the filters with ordinary signal and shows that the bound holds before the
                // poison, so a later failure points to the poison.
                for (int n = 0; n < 8 && ok; ++n) {
                    buffers.fillNoise(noise, static_cast<size_t>(block), 0.5f);
                    ok = processChecked(context, *instance, buffers, block, busyBound, where + ", before");
                }
                buffers.fillNoise(noise, static_cast<size_t>(block), 0.5f);
                poison(buffers, block, kind.value, place.placement);
                // Not processChecked, which would demand finite output: the poisoned block itself
                // may give NaN or infinity. Only the guard zones and the input are checked for it.
                instance->process(buffers.inputs(), buffers.outputs(), block);
                ok = ok && context.expect(buffers.guardsIntact() && buffers.inputUnchanged(),
                                          "%s: the block wrote outside its outputs", where.c_str());
                // The first block of finite input after it is finite again.
                for (int n = 0; n < 16 && ok; ++n) {
                    buffers.fillNoise(noise, static_cast<size_t>(block), 0.5f);
                    // The bound is the same as before the poison and holds from n = 0, so no block
                    // is allowed for settling.
                    ok = processChecked(context, *instance, buffers, block, busyBound,
                                        where + format(", finite block %d after", n + 1));
                }
            }
        }
    }
}

void extremeFiniteInput(HostContext& context)
{
    // As a bound the largest float rules out nothing finite, so only NaN and infinities fail on
    // level.
    const float anything = std::numeric_limits<float>::max();
    for (const ExtremeInput& input : extremeInputs) {
        auto instance = context.driver.create();
        instance->setUp(44100, 256);
        applyChanges(*instance, fullBoostSetting(*instance));
        StereoBuffers buffers(256);
        bool ok = true;
        for (int n = 0; n < 64 && ok; ++n) {
            fillExtremeInput(buffers, input, 256);
            ok = processChecked(context, *instance, buffers, 256, anything, format("%s, block %d", input.name, n));
        }
        // Ordinary input afterwards gives ordinary output again, once the
        // filters have rung down (some 3 s at 44100 Hz).
        Noise noise(61);
        // 1000 blocks of 256 are 256000 samples, about 5.8 s at 44100 Hz, which leaves room beyond
        // the ring-down. Until then the output may be huge but must be finite.
        for (int n = 0; n < 1000 && ok; ++n) {
            buffers.fillNoise(noise, 256, 0.5f);
            ok = processChecked(context, *instance, buffers, 256, anything,
                                format("%s, then noise block %d", input.name, n));
        }
        // Runs the last noise block once more, as the buffers are not refilled, now against the
        // tighter bound. Skipped after a failure, so that one input is not reported twice.
        if (ok)
            processChecked(context, *instance, buffers, 256, extremeBound,
                           format("%s, then noise at the end", input.name));
    }
}

} // namespace

void addRobustnessScenarios(std::vector<HostScenario>& list)
{
    // Tags of 0 keep both scenarios in the run without a display, without a reference library and
    // for the test product.
    list.push_back({"non-finite-input-recovers",
                    "after NaN or infinite input the first finite block gives finite, bounded output", 0,
                    nonFiniteInputRecovers});
    list.push_back({"extreme-finite-input",
                    "denormal numbers and the largest floats at full boost never give a non-finite output",
                    0, extremeFiniteInput});
}
