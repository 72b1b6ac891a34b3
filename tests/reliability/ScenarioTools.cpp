#include "tests/reliability/ScenarioTools.h"

void setBusyParameters(const Instance& instance)
{
    // The gains lie on both sides of 0.5, and the types include 0, 0.5 and 1. busyBound goes with
    // these values, so changing them means checking that bound again.
    static const float frequency[numBands] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    static const float gain[numBands] = {0.8f, 0.3f, 0.75f, 0.2f, 0.7f};
    static const float q[numBands] = {0.5f, 0.9f, 0.2f, 0.7f, 0.4f};
    static const float compensation[numBands] = {0, 1, 0, 1, 1};
    static const float type[numBands] = {0, 0.5f, 1, 0, 1};
    instance.setParameter(0, 0.3f);
    for (int b = 0; b < numBands; ++b) {
        instance.setParameter(bandParameter(b, bandFrequency), frequency[b]);
        instance.setParameter(bandParameter(b, bandGain), gain[b]);
        instance.setParameter(bandParameter(b, bandQ), q[b]);
        instance.setParameter(bandParameter(b, bandBypass), 0);
        instance.setParameter(bandParameter(b, bandCompensation), compensation[b]);
        instance.setParameter(bandParameter(b, bandType), type[b]);
    }
}

void setRandomParameters(const Instance& instance, Noise& noise)
{
    // Maps noise from -1 to 1 onto the normalised range: -1 gives 0, 0 gives 0.5 and 1 gives 1.
    for (int i = 0; i < instance.numParams(); ++i)
        instance.setParameter(i, 0.5f + 0.5f * noise.next());
}

std::vector<float> parameterValues(const Instance& instance)
{
    std::vector<float> values;
    for (int i = 0; i < instance.numParams(); ++i)
        values.push_back(instance.getParameter(i));
    return values;
}

bool processChecked(Context& context, const Instance& instance, StereoBuffers& buffers, int frames, bool replacing,
                    float bound, const std::string& where)
{
    if (replacing)
        instance.processReplacing(buffers.inputs(), buffers.outputs(), frames);
    else
        instance.processAccumulating(buffers.inputs(), buffers.outputs(), frames);
    return checkedBlock(context, buffers, frames, bound, where + (replacing ? ", processReplacing" : ", process"));
}
