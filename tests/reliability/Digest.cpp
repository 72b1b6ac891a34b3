// A digest of what the library computes for fixed input: the output of
// busy settings at several rates, with changes mid-stream, and the chunk
// text. The Linux library and the Windows DLLs must give the same digest.
#include "tests/reliability/ScenarioTools.h"

#include <cstdio>
#include <cstring>

namespace {

class Fnv {
public:
    void add(const void* data, size_t size)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    }
    unsigned long long value() const { return hash; }

private:
    unsigned long long hash = 14695981039346656037ull;
};

} // namespace

void printDigest(const PluginLibrary& library)
{
    Fnv digest;
    for (double rate : {8000.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        Instance instance(library);
        instance.setUp(rate, 512);
        setBusyParameters(instance);
        StereoBuffers buffers(512);
        Noise noise(2);
        Noise values(3);
        for (int n = 0; n < 32; ++n) {
            if (n % 8 == 4)
                setRandomParameters(instance, values);
            buffers.fillNoise(noise, 512, 0.5f);
            instance.processReplacing(buffers.inputs(), buffers.outputs(), 512);
            for (int c = 0; c < 2; ++c)
                digest.add(buffers.output(c), 512 * sizeof(float));
        }
        const std::string bank = instance.getChunk(false);
        digest.add(bank.data(), bank.size());
        for (int i = 0; i < instance.numParams(); ++i) {
            const std::string shown = instance.parameterText(effGetParamDisplay, i);
            digest.add(shown.data(), shown.size());
        }
    }
    std::printf("digest %016llx\n", digest.value());
}
