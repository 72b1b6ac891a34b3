// Parameter queues and process calls as hosts send them, odd ones included:
// points for unknown parameters, values outside 0..1 or no number, points
// out of order, one ID in many queues, blocks without buffers that only
// deliver their changes, and the host's context.
#include "tests/reliability/HostChecks.h"
#include "tests/vst3/Vst3HostTest.h"

#include <cmath>
#include <memory>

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

    // Hosts are not trusted to sort: a point before the one read last, or
    // before the block, applies at once, so each queue's last point stands.
    // One ID in more queues than there are parameters is read as far as
    // there is room, and nothing more.
    ParamChanges unsorted;
    unsorted.add(1, 50, 0.2);
    unsorted.add(1, 10, 0.8);
    unsorted.add(2, -5, 0.4);
    for (int i = 0; i < 2 * vst3ParameterCount; ++i) {
        unsorted.queues.push_back(std::make_unique<ParamQueue>(3));
        unsorted.queues.back()->points.emplace_back(i, 0.25);
    }
    CHECK_EQ(processBlock(instance.processor, s.inputs(0), s.outputs(0), 64, &unsorted), kResultOk);
    Vst3Instance sorted(subject.module, subject.classId);
    sorted.setUp(44100, 512);
    ParamChanges lastPoints;
    lastPoints.add(1, 0, 0.8);
    lastPoints.add(2, 0, 0.4);
    lastPoints.add(3, 0, 0.25);
    processBlock(sorted.processor, s.inputs(0), s.outputs(0), 64, &lastPoints);
    const std::string changed = stateText(instance);
    CHECK(changed != before);
    CHECK(changed == stateText(sorted));

    // No buffers: the changes still arrive, nothing is touched.
    ParamChanges one;
    one.add(1, 5, 0.75);
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 64;
    data.inputParameterChanges = &one;
    CHECK_EQ(instance.processor->process(data), kResultOk);
    CHECK(stateText(instance) != changed);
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
