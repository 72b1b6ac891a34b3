// Instances and host threads at once: what a host with a thread pool and a
// user-interface thread does.
#include "tests/reliability/ScenarioTools.h"
#include "tests/reliability/Threads.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// Also divides the instance number below, so the gains run from 0 to 63/64 with no two alike.
constexpr int instanceCount = 64;

// Blocks of noise from the seed through a busy instance, the output of the
// last block kept.
bool runInstance(Context& context, const Instance& instance, uint32_t seed, int blocks, std::vector<float>& last)
{
    StereoBuffers buffers(256);
    Noise noise(seed);
    // The first failing block ends the run and leaves last untouched, so a vector that was passed
    // in empty stays empty.
    for (int n = 0; n < blocks; ++n) {
        buffers.fillNoise(noise, 256, 0.5f);
        if (!processChecked(context, instance, buffers, 256, true, busyBound, format("seed %u block %d", seed, n)))
            return false;
    }
    // 512 values: the first channel's 256, then the second's.
    last.assign(buffers.output(0), buffers.output(0) + 256);
    last.insert(last.end(), buffers.output(1), buffers.output(1) + 256);
    return true;
}

// Keeps what the instances give while they process at once, then repeats four of them alone with
// the same seeds and settings. A difference points to state shared between instances.
void instancesOnSeparateThreads(Context& context)
{
    const int blocks = context.quick ? 32 : 128;
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < instanceCount; ++i) {
        instances.push_back(std::make_unique<Instance>(context.library));
        instances.back()->setUp(44100, 256);
        // The common setting has to come before the instance's own gain, which it could otherwise
        // overwrite.
        setBusyParameters(*instances.back());
        // Each its own setting, so that shared state would show.
        instances.back()->setParameter(bandParameter(i % numBands, bandGain), static_cast<float>(i) / instanceCount);
    }
    // Made at full size before the threads start, so each thread writes to its own element and
    // needs no lock.
    std::vector<std::vector<float>> outputs(instanceCount);
    runOnThreads(instanceCount, [&](int i) {
        runInstance(context, *instances[static_cast<size_t>(i)], static_cast<uint32_t>(i + 1), blocks,
                    outputs[static_cast<size_t>(i)]);
    });
    // Closes all 64, so that the instances below really run alone.
    instances.clear();

    // The same instances one after the other give the same output.
    for (int i : {0, 1, instanceCount / 2, instanceCount - 1}) {
        // Has to repeat the set-up above step by step: for i = 32 that means a gain of 0.5 and
        // seed 33.
        Instance alone(context.library);
        alone.setUp(44100, 256);
        setBusyParameters(alone);
        alone.setParameter(bandParameter(i % numBands, bandGain), static_cast<float>(i) / instanceCount);
        std::vector<float> expected;
        if (runInstance(context, alone, static_cast<uint32_t>(i + 1), blocks, expected))
            context.expect(expected == outputs[static_cast<size_t>(i)],
                           "instance %d gave other output on its thread than alone", i);
    }
}

// One thread runs audio for a fixed number of blocks while the other sends requests until it is
// done. The checks are on the audio; the answers to the requests are not looked at.
void requestsFromAnotherThread(Context& context)
{
    Instance instance(context.library);
    instance.setUp(44100, 512);
    setBusyParameters(instance);
    const std::string program = instance.getChunk(true);
    const std::string bank = instance.getChunk(false);
    // Atomic, because the audio thread writes it while the other thread reads it.
    std::atomic<bool> running{true};
    const int blocks = context.quick ? 300 : 2000;

    runOnThreads(2, [&](int thread) {
        if (thread == 0) {
            StereoBuffers buffers(512);
            Noise noise(71);
            for (int n = 0; n < blocks; ++n) {
                // Lengths stay within 64 to 512, the size of the buffers: 64, 101, 138 and so on
                // up to 508 at block 12, then 96.
                const int frames = 64 + (n * 37) % 449;
                buffers.fillNoise(noise, static_cast<size_t>(frames), 0.5f);
                buffers.fillOutput(0);
                if (!processChecked(context, instance, buffers, frames, n % 3 != 0, extremeBound,
                                    format("audio block %d", n)))
                    break;
            }
            // Also reached after a failed block, since break leaves only the loop; without it the
            // other thread would never end.
            running = false;
            return;
        }
        Noise values(72);
        char text[64];
        for (int n = 0; running; ++n) {
            setRandomParameters(instance, values);
            for (int i = 0; i < numEqualiserParams; ++i) {
                instance.getParameter(i);
                instance.dispatch(effGetParamDisplay, i, 0, text);
            }
            switch (n % 6) {
            case 0:
                // Reached at n = 0, 6, 12, 18, so program and bank chunks take turns.
                instance.getChunk(n % 12 == 0);
                break;
            case 1:
                instance.setChunk(program, true);
                break;
            case 2:
                instance.setChunk(bank, false);
                break;
            case 3:
                instance.dispatch(effSetProgram, 0, 0);
                break;
            case 4:
                // Reached at n = 4, 10, 16, 22, which gives 128, 512, 128, 512. After 128 the
                // audio thread still sends blocks of up to 512 frames.
                instance.setBlockSize(n % 4 == 0 ? 128 : 512);
                break;
            default:
                instance.dispatch(effGetProgramName, 0, 0, text);
                break;
            }
        }
    });
}

// Hosts that scan or load plug-ins on a pool of threads create instances at
// the same time.
void instancesCreatedOnThreads(Context& context)
{
    const int rounds = context.quick ? 5 : 20;
    runOnThreads(16, [&](int thread) {
        for (int n = 0; n < rounds; ++n) {
            // Lives for one round of the loop, so instances are closed while other threads may be
            // creating or running theirs. That makes 80 instances in a quick run and 320
            // otherwise.
            Instance instance(context.library);
            instance.setUp(48000, 64);
            instance.setParameter(thread % numEqualiserParams, 0.25f);
            StereoBuffers buffers(64);
            Noise noise(static_cast<uint32_t>(thread + 1));
            buffers.fillNoise(noise, 64, 0.5f);
            if (!processChecked(context, instance, buffers, 64, true, extremeBound,
                                format("thread %d, instance %d", thread, n)))
                return;
        }
    });
}

} // namespace

// These entries carry tagThreads, which sets them apart from scenarios that run on a single
// thread.
void addThreadScenarios(std::vector<Scenario>& list)
{
    list.push_back({"64-instances-on-threads",
                    "64 instances process at once, each on its own thread, and give what each gives alone",
                    tagThreads, instancesOnSeparateThreads});
    list.push_back({"instances-created-on-threads", "16 threads create, use and close instances at once",
                    tagThreads, instancesCreatedOnThreads});
    list.push_back({"requests-from-another-thread",
                    "parameters, texts, chunks, program and block size from a second thread while audio runs",
                    tagThreads, requestsFromAnotherThread});
}
