// Input no microphone produces but hosts pass on, through the call only
// VST 2 has, the one that adds to its outputs: denormal numbers and the
// extremes of the float range. The same through the replacing call every
// format has, and NaN and infinities, are shared scenarios
// (tests/scenarios).
#include "tests/reliability/ExtremeInputs.h"
#include "tests/reliability/ScenarioTools.h"

#include <limits>

namespace {

void extremeFiniteInput(Context& context)
{
    for (const ExtremeInput& input : extremeInputs) {
        Instance instance(context.library);
        instance.setUp(44100, 256);
        // Every band boosting at full gain, and the master gain at full.
        instance.setParameter(0, 1.0f);
        for (int b = 0; b < numBands; ++b) {
            instance.setParameter(bandParameter(b, bandGain), 1.0f);
            instance.setParameter(bandParameter(b, bandFrequency), 0.2f * static_cast<float>(b));
        }
        StereoBuffers buffers(256);
        const std::string where = format("%s", input.name);
        bool ok = true;
        for (int n = 0; n < 64 && ok; ++n) {
            fillExtremeInput(buffers, input, 256);
            buffers.fillOutput(0); // hosts clear what process adds to
            ok = processChecked(context, instance, buffers, 256, false, std::numeric_limits<float>::max(),
                                where + format(", block %d", n));
        }
        // Ordinary input afterwards gives ordinary output again, once the
        // bands have rung down from 1e38 (some 3 s at 44100 Hz).
        Noise noise(61);
        for (int n = 0; n < 1000 && ok; ++n) {
            buffers.fillNoise(noise, 256, 0.5f);
            buffers.fillOutput(0);
            ok = processChecked(context, instance, buffers, 256, false, std::numeric_limits<float>::max(),
                                where + format(", then noise block %d", n));
        }
        buffers.fillOutput(0);
        if (ok)
            processChecked(context, instance, buffers, 256, false, extremeBound, where + ", then noise at the end");
    }
}

} // namespace

void addRobustnessScenarios(std::vector<Scenario>& list)
{
    list.push_back({"extreme-finite-input-accumulating",
                    "denormal numbers and the largest floats at full boost, through the accumulating call, never "
                    "give a non-finite output",
                    0, extremeFiniteInput});
}
