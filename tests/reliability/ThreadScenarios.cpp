// A second host thread while audio runs, with what only VST 2 has:
// parameters set from any thread, programs, program chunks and the block
// size changed while running. Instances on threads of their own, and values,
// texts and states asked for while audio runs, are shared scenarios
// (tests/scenarios).
#include "tests/reliability/ScenarioTools.h"
#include "tests/reliability/Threads.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

void requestsFromAnotherThread(Context& context)
{
    Instance instance(context.library);
    instance.setUp(44100, 512);
    setBusyParameters(instance);
    const std::string program = instance.getChunk(true);
    std::atomic<bool> running{true};
    const int blocks = context.quick ? 300 : 2000;

    runOnThreads(2, [&](int thread) {
        if (thread == 0) {
            StereoBuffers buffers(512);
            Noise noise(71);
            for (int n = 0; n < blocks; ++n) {
                const int frames = 64 + (n * 37) % 449;
                buffers.fillNoise(noise, static_cast<size_t>(frames), 0.5f);
                buffers.fillOutput(0);
                if (!processChecked(context, instance, buffers, frames, n % 3 != 0, extremeBound,
                                    format("audio block %d", n)))
                    break;
            }
            running = false;
            return;
        }
        Noise values(72);
        char text[64];
        for (int n = 0; running; ++n) {
            setRandomParameters(instance, values);
            switch (n % 5) {
            case 0:
                instance.getChunk(true);
                break;
            case 1:
                instance.setChunk(program, true);
                break;
            case 2:
                instance.dispatch(effSetProgram, 0, 0);
                break;
            case 3:
                instance.setBlockSize(n % 4 == 0 ? 128 : 512);
                break;
            default:
                instance.dispatch(effGetProgramName, 0, 0, text);
                break;
            }
        }
    });
}

} // namespace

void addThreadScenarios(std::vector<Scenario>& list)
{
    list.push_back({"requests-from-another-thread",
                    "parameters set, program chunks, program and block size from a second thread while audio runs",
                    tagThreads, requestsFromAnotherThread});
}
