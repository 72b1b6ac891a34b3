// Instances and host threads at once: what a host with a thread pool and a
// user-interface thread does. Run under ThreadSanitizer.
#include "tests/reliability/Threads.h"
#include "tests/scenarios/HostTools.h"

#include <atomic>
#include <memory>

namespace {

// Also the divisor in busyInstance, so the values i / 64 run from 0 to 63 / 64 = 0.984 and stay
// inside the normalised range.
constexpr int instanceCount = 64;

// Blocks of noise from the seed; the output of the last block kept.
bool runInstance(HostContext& context, HostInstance& instance, uint32_t seed, int blocks, std::vector<float>& last)
{
    StereoBuffers buffers(256);
    // The comparison in instancesOnSeparateThreads needs the same seed and block count to bring
    // the same input again, so nothing else may feed the noise.
    Noise noise(seed);
    for (int n = 0; n < blocks; ++n) {
        buffers.fillNoise(noise, 256, 0.5f);
        if (!processChecked(context, instance, buffers, 256, busyBound, format("seed %u block %d", seed, n)))
            return false;
    }
    // 256 samples of the first channel, then 256 of the second. A run that fails returns before
    // this and leaves last as it was, which is empty for the callers here.
    last.assign(buffers.output(0), buffers.output(0) + 256);
    last.insert(last.end(), buffers.output(1), buffers.output(1) + 256);
    return true;
}

// Builds instance i the same way each time, so that a twin can be made later for the comparison.
// The index wraps round the setting's entries: with 10 of them, i = 13 gives entry 3 the value 13
// / 64 = 0.203. The setting must not be empty, as i is taken modulo its size.
std::unique_ptr<HostInstance> busyInstance(HostContext& context, int i)
{
    auto instance = context.driver.create();
    instance->setUp(44100, 256);
    std::vector<Change> setting = busySetting(*instance);
    // Each its own setting, so that shared state would show.
    setting[static_cast<size_t>(i) % setting.size()].value = static_cast<double>(i) / instanceCount;
    applyChanges(*instance, setting);
    return instance;
}

void instancesOnSeparateThreads(HostContext& context)
{
    const int blocks = context.quick ? 32 : 128;
    std::vector<std::unique_ptr<HostInstance>> instances;
    for (int i = 0; i < instanceCount; ++i)
        instances.push_back(busyInstance(context, i));
    // Sized before the threads start, so the vector does not move and each thread writes only its
    // own element, without a lock.
    std::vector<std::vector<float>> outputs(instanceCount);
    // What follows needs all the threads to have ended: it destroys the instances and reads the
    // outputs.
    runOnThreads(instanceCount, [&](int i) {
        runInstance(context, *instances[static_cast<size_t>(i)], static_cast<uint32_t>(i + 1), blocks,
                    outputs[static_cast<size_t>(i)]);
    });
    instances.clear();
    // The same instances one after the other give the same output.
    for (int i : {0, 1, instanceCount / 2, instanceCount - 1}) {
        // Four indices stand for the 64: the first two, the middle and the last.
        auto alone = busyInstance(context, i);
        std::vector<float> expected;
        // Equality is exact, with no tolerance. A threaded run that stopped early left its output
        // empty, so it differs from the 512 samples expected here.
        if (runInstance(context, *alone, static_cast<uint32_t>(i + 1), blocks, expected))
            context.expect(expected == outputs[static_cast<size_t>(i)],
                           "instance %d gave other output on its thread than alone", i);
    }
}

void instancesCreatedOnThreads(HostContext& context)
{
    const int rounds = context.quick ? 5 : 20;
    runOnThreads(16, [&](int thread) {
        for (int n = 0; n < rounds; ++n) {
            // Lives for one round, so creation, set-up, processing and destruction all overlap
            // with those of the other threads: 16 * 5 = 80 instances in a quick run, 320 in a full
            // one.
            auto instance = context.driver.create();
            instance->setUp(48000, 64);
            // Spreads the threads over the parameters: with 3 parameters, thread 5 sets number 2.
            applyChanges(*instance, {{thread % instance->parameterCount(), 0.25, 0}});
            StereoBuffers buffers(64);
            Noise noise(static_cast<uint32_t>(thread + 1));
            buffers.fillNoise(noise, 64, 0.5f);
            // A failure ends this thread's rounds only; the others go on.
            if (!processChecked(context, *instance, buffers, 64, extremeBound,
                                format("thread %d, instance %d", thread, n)))
                return;
        }
    });
}

// The host's main thread reads values and texts, saves the state and, where
// the format allows it, loads one, while the audio thread processes and
// takes the changes.
void requestsWhileAudioRuns(HostContext& context)
{
    auto instance = context.driver.create();
    instance->setUp(44100, 512);
    applyChanges(*instance, busySetting(*instance));
    const int count = instance->parameterCount();
    // The audio thread clears it and the other thread polls it, so it has to be atomic.
    std::atomic<bool> running{true};
    const int blocks = context.quick ? 300 : 2000;
    runOnThreads(2, [&](int thread) {
        if (thread == 0) {
            StereoBuffers buffers(512);
            Noise noise(71);
            Noise values(72);
            for (int n = 0; n < blocks; ++n) {
                // From 64 to 512 frames, never above the 512 given to setUp: n = 0 gives 64, n = 1
                // gives 101, n = 13 gives 64 + 481 % 449 = 96.
                const int frames = 64 + (n * 37) % 449;
                // Every fourth parameter, starting one further on each block, so four blocks touch
                // them all. The offset is taken modulo frames to stay inside the block: n = 1, i =
                // 5 gives 18 % 101 = 18.
                for (int i = n % 4; i < count; i += 4)
                    instance->setParameter(i, 0.5 + 0.5 * values.next(), (n * 13 + i) % frames);
                buffers.fillNoise(noise, static_cast<size_t>(frames), 0.5f);
                if (!processChecked(context, *instance, buffers, frames, extremeBound, format("audio block %d", n)))
                    break;
            }
            // A failed block has to come through here too, hence the break above and not a return:
            // the other thread loops until this is cleared.
            running = false;
            return;
        }
        const bool restores = context.driver.restoresWhileRunning();
        // Looks at running once a round, so the last round may end after the audio has stopped.
        for (int n = 0; running; ++n) {
            for (int i = 0; i < count; ++i) {
                const std::optional<std::string> text = instance->textOf(i, instance->parameter(i));
                if (text)
                    instance->valueOf(i, *text);
            }
            const std::string state = instance->saveState();
            if (!context.expect(!state.empty(), "round %d: no state saved while audio runs", n))
                continue;
            // Odd rounds load the state they just saved; even rounds only save, so both cases meet
            // the audio thread.
            if (restores && n % 2 == 1)
                context.expect(instance->loadState(state), "round %d: a state refused while audio runs", n);
        }
    });
}

} // namespace

void addThreadScenarios(std::vector<HostScenario>& list)
{
    // The 64 here and the 16 below repeat instanceCount and the thread count of
    // instancesCreatedOnThreads, and have to change with them.
    list.push_back({"64-instances-on-threads",
                    "64 instances process at once, each on its own thread, and give what each gives alone",
                    hostThreads, instancesOnSeparateThreads});
    list.push_back({"instances-created-on-threads", "16 threads create, use and close instances at once",
                    hostThreads, instancesCreatedOnThreads});
    list.push_back({"requests-while-audio-runs",
                    "values and texts read, states saved and loaded on the main thread while the audio thread "
                    "processes changes",
                    hostThreads, requestsWhileAudioRuns});
}
