// Parameter queues and process calls as hosts send them, odd ones included:
// points for unknown parameters, values outside 0..1 or no number, blocks
// without buffers that only deliver their changes, and the host's context.
#include "tests/reliability/HostChecks.h"
#include "tests/vst3/Vst3HostTest.h"

#include <cmath>

using namespace vst3;

void parameterQueues(const Vst3Subject& subject)
{
    Vst3Instance instance(subject.module, subject.classId);
    instance.setUp(44100, 512);
    const std::string before = stateText(instance);

    // Unknown IDs, values outside 0..1 and NaN are ignored.
    ParamChanges junk;
    junk.add(999, 0, 0.5);
    junk.add(1, 0, 1.5);
    junk.add(2, 0, -0.1);
    junk.add(3, 0, std::nan(""));
    Signal s(64);
    CHECK_EQ(processBlock(instance.processor, s.inputs(0), s.outputs(0), 64, &junk), kResultOk);
    CHECK_EQ(stateText(instance), before);

    // No buffers: the changes still arrive, nothing is touched.
    ParamChanges one;
    one.add(1, 5, 0.75);
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 64;
    data.inputParameterChanges = &one;
    CHECK_EQ(instance.processor->process(data), kResultOk);
    CHECK(stateText(instance) != before);
    AudioBusBuffers noChannels{};
    data.numInputs = data.numOutputs = 1;
    data.inputs = data.outputs = &noChannels;
    data.inputParameterChanges = nullptr;
    CHECK_EQ(instance.processor->process(data), kResultOk);

    // A tempo from the host's context is taken, clamped; nothing breaks.
    ProcessContext context{};
    context.state = kTempoValid;
    context.tempo = 1e9;
    CHECK_EQ(processBlock(instance.processor, s.inputs(0), s.outputs(0), 64, nullptr, &context), kResultOk);
}
