// A small MusicPlugin that logs what the adaptor asks of it, and a host
// callback that records the plug-in's calls and serves a time record.
#pragma once

#include "framework/Display.h"
#include "framework/Mapping.h"
#include "framework/MusicPlugin.h"
#include "tests/realtime/RealtimeCheck.h"
#include "vst/VstAbi.h"

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TestPlugin : public MusicPlugin {
public:
    explicit TestPlugin(bool wantsMidi = false, int32_t numInputs = 2, const std::string& product = "Test product",
                        const std::string& effectName = "Test effect")
        : MusicPlugin("Tst1", effectName, "Test vendor", product, numInputs, 2, wantsMidi),
          level(&parameters, "level", "Level", "units", 1, 0, 10, std::make_unique<LinearMapping>(),
                std::make_unique<NormalDisplay>()),
          offset(&parameters, "offset", "Offset", "", 0, 0, 1, std::make_unique<LinearMapping>(),
                 std::make_unique<NormalDisplay>())
    {
    }

    void suspend() override
    {
        log.push_back("suspend");
        if (throwing)
            throw std::runtime_error("suspend");
    }

    // Output = input * level + offset; logs the slice as "slice <start> <count>"
    // with start relative to blockStart.
    void process(const float* const* inputs, float* const* outputs, int32_t sampleFrames) override
    {
        // Its log and its exceptions are the test's, not the adaptor's.
        const RealtimeCheck::HostCode testCode;
        ++inside;
        if (throwing) {
            --inside;
            throw std::runtime_error("process");
        }
        if (logging)
            log.push_back("slice " + std::to_string(blockStart && numInputs > 0 ? static_cast<long>(inputs[0] - blockStart) : -1) + " " +
                          std::to_string(sampleFrames));
        const float gain = static_cast<float>(level.getValue());
        const float add = static_cast<float>(offset.getValue());
        for (int32_t c = 0; c < numOutputs; ++c)
            for (int32_t k = 0; k < sampleFrames; ++k)
                outputs[c][k] = (numInputs > 0 ? inputs[c % numInputs][k] * gain : 0.0f) + add;
        --inside;
    }

    void processMidi(const char* midiData) override
    {
        const RealtimeCheck::HostCode testCode;
        log.push_back("midi " + std::to_string(static_cast<unsigned char>(midiData[1])));
    }

    RealParam level;
    RealParam offset;
    std::vector<std::string> log;
    bool logging = true;
    bool throwing = false;
    const float* blockStart = nullptr; // the host's first input channel
    std::atomic<int> inside{0};
};

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

// The callback reaches the one TestHost that is current.
struct TestHost {
    TestHost() { current = this; }
    ~TestHost() { current = nullptr; }

    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*,
                                          float opt)
    {
        const RealtimeCheck::HostCode hostCode;
        TestHost* host = current;
        if (!host)
            return 0;
        if (opcode != audioMasterGetTime)
            host->calls.push_back({opcode, index, value, opt});
        if (opcode == audioMasterGetTime && host->onGetTime)
            host->onGetTime(effect);
        switch (opcode) {
        case audioMasterVersion:
            return host->version;
        case audioMasterGetTime:
            return host->giveTime ? reinterpret_cast<VstIntPtr>(&host->time) : 0;
        default:
            return 0;
        }
    }

    static inline TestHost* current = nullptr;
    VstIntPtr version = 2300;
    bool giveTime = false;
    VstTimeInfo time{};
    std::vector<HostCall> calls;
    // Runs inside the tempo query, which the adaptor makes under its lock.
    std::function<void(AEffect*)> onGetTime;
};
