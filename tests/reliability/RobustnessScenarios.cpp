// Input no microphone produces but hosts pass on: NaN, infinities, denormal
// numbers and the extremes of the float range.
#include "tests/reliability/ScenarioTools.h"

#include <cfloat>
#include <limits>

namespace {

// Where the bad value goes: amid good samples in one channel, at the very end of the other, or
// throughout both.
enum class Placement { oneSampleLeft, lastSampleRight, wholeBlock };

void poison(StereoBuffers& buffers, int frames, float value, Placement placement)
{
    switch (placement) {
    case Placement::oneSampleLeft:
        // With 64 frames this is index 32, so the filters still process finite samples after the
        // bad one within the same block.
        buffers.input(0)[frames / 2] = value;
        break;
    case Placement::lastSampleRight:
        // No sample follows in this block, so whatever the value leaves in the plug-in's state
        // meets the next block directly.
        buffers.input(1)[frames - 1] = value;
        break;
    case Placement::wholeBlock:
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                buffers.input(c)[i] = value;
        break;
    }
    // The input was written directly, so it is recorded anew; the later inputUnchanged check is
    // about what the plug-in does, not about this change.
    buffers.keepInput();
}

// Like processChecked, but the output may be anything: only the buffers
// are checked.
bool processUnchecked(Context& context, const Instance& instance, StereoBuffers& buffers, int frames,
                      const std::string& where)
{
    instance.processReplacing(buffers.inputs(), buffers.outputs(), frames);
    return context.expect(buffers.guardsIntact() && buffers.inputUnchanged(),
                          "%s: the block wrote outside its outputs", where.c_str());
}

// Runs 2 block sizes by 3 values by 3 placements, 18 cases. Each has an Instance of its own, so a
// state spoilt in one case cannot reach the next. A case goes through 8 ordinary blocks, one
// poisoned block and up to 16 ordinary ones.
void recoveryFromNonFiniteInput(Context& context)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float value;
    } kinds[] = {{"NaN", nan}, {"+inf", infinity}, {"-inf", -infinity}};
    const struct {
        const char* name;
        Placement placement;
    } placements[] = {{"one left sample", Placement::oneSampleLeft},
                      {"the last right sample", Placement::lastSampleRight},
                      {"a whole block", Placement::wholeBlock}};
    for (int block : {64, 512}) {
        for (const auto& kind : kinds) {
            for (const auto& place : placements) {
                Instance instance(context.library);
                instance.setUp(44100, block);
                setBusyParameters(instance);
                StereoBuffers buffers(static_cast<size_t>(block));
                Noise noise(51);
                const std::string where = format("%s in %s, blocks of %d", kind.name, place.name, block);
                // Ends the current case at its first failure, since later blocks would mostly
                // repeat it; the remaining cases still run.
                bool ok = true;
                // Shows that these settings pass with ordinary input, so a failure later on can be
                // put down to the poisoned block. It also gives the filters a history.
                for (int n = 0; n < 8 && ok; ++n) {
                    buffers.fillNoise(noise, static_cast<size_t>(block), 0.5f);
                    ok = processChecked(context, instance, buffers, block, true, busyBound, where + ", before");
                }
                buffers.fillNoise(noise, static_cast<size_t>(block), 0.5f);
                poison(buffers, block, kind.value, place.placement);
                ok = ok && processUnchecked(context, instance, buffers, block, where);
                // The first block of finite input after it is finite again.
                for (int n = 0; n < 16 && ok; ++n) {
                    // There is no grace period: the block with n = 0 must already be finite and
                    // within busyBound.
                    buffers.fillNoise(noise, static_cast<size_t>(block), 0.5f);
                    ok = processChecked(context, instance, buffers, block, true, busyBound,
                                        where + format(", finite block %d after", n + 1));
                }
            }
        }
    }
}

// Feeds each pair of values as a square wave at high boost, checking only that the output stays
// finite, then switches to noise and checks that the level comes back down.
void extremeFiniteInput(Context& context)
{
    const float tiny = std::numeric_limits<float>::denorm_min();
    // a and b are the two levels of the wave. 1e-40 and 3e-39 lie below the smallest normal float,
    // about 1.18e-38, and so are denormal.
    const struct {
        const char* name;
        float a;
        float b;
    } inputs[] = {
        {"denormal numbers", 1e-40f, -3e-39f},
        {"the smallest denormal", tiny, -tiny},
        {"the largest floats", FLT_MAX, -FLT_MAX},
        {"a full-scale square wave", 1.0f, -1.0f},
        {"1e30", 1e30f, 1e30f},
    };
    for (const auto& input : inputs) {
        Instance instance(context.library);
        instance.setUp(44100, 256);
        // Every band boosting at full gain, and the master gain at full.
        instance.setParameter(0, 1.0f);
        // Spreads the bands over normalised frequencies 0, 0.2, 0.4, 0.6 and 0.8. The other band
        // parameters keep the values the plug-in starts with.
        for (int b = 0; b < numBands; ++b) {
            instance.setParameter(bandParameter(b, bandGain), 1.0f);
            instance.setParameter(bandParameter(b, bandFrequency), 0.2f * static_cast<float>(b));
        }
        StereoBuffers buffers(256);
        const std::string where = format("%s", input.name);
        bool ok = true;
        for (int n = 0; n < 64 && ok; ++n) {
            // Switches level every 16 samples, with the channels in opposite phase: the left one
            // starts with b, the right one with a. A period is 32 samples, so 256 frames hold 8
            // whole periods and the wave continues evenly across blocks. Where a equals b the
            // input is constant.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffers.input(c)[i] = ((i / 16 + c) % 2) ? input.a : input.b;
            buffers.keepInput();
            buffers.fillOutput(0); // hosts clear what process adds to
            // Even blocks use processReplacing and odd ones process, on the same filter state.
            // With the largest float as bound, any finite sample passes.
            ok = processChecked(context, instance, buffers, 256, n % 2 == 0, std::numeric_limits<float>::max(),
                                where + format(", block %d", n));
        }
        // Ordinary input afterwards gives ordinary output again, once the
        // bands have rung down from 1e38 (some 3 s at 44100 Hz).
        Noise noise(61);
        // 1000 blocks of 256 frames are 256000 samples, about 5.8 s at 44100 Hz, which leaves room
        // beyond the ring-down. Until then only finiteness is required.
        for (int n = 0; n < 1000 && ok; ++n) {
            buffers.fillNoise(noise, 256, 0.5f);
            ok = processChecked(context, instance, buffers, 256, true, std::numeric_limits<float>::max(),
                                where + format(", then noise block %d", n));
        }
        // Processes the last noise block once more, now against the real limit. Full gain is 4
        // times 8 to the fifth, or 131072, so extremeBound leaves a factor of about 76.
        if (ok)
            processChecked(context, instance, buffers, 256, true, extremeBound, where + ", then noise at the end");
    }
}

} // namespace

void addRobustnessScenarios(std::vector<Scenario>& list)
{
    // Tags of 0 mark a scenario that needs neither several threads nor a display.
    list.push_back({"non-finite-input-recovers",
                    "after NaN or infinite input the first finite block gives finite, bounded output", 0,
                    recoveryFromNonFiniteInput});
    list.push_back({"extreme-finite-input",
                    "denormal numbers and the largest floats at full boost never give a non-finite output", 0,
                    extremeFiniteInput});
}
