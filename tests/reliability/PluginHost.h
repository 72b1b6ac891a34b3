// A minimal VST 2 host: loads a plug-in library the way hosts do (the
// exported entry point, then only the AEffect record and its dispatcher)
// and drives one instance per Instance object.
#pragma once

#include "tests/reliability/PluginLibrary.h"
#include "vst/VstAbi.h"

#include <atomic>
#include <string>

// What the host tells the plug-in and what it has heard from it. Reached by
// the host callback through the record's user field.
struct HostState {
    VstTimeInfo time{};
    // False: the host answers a time request with nothing.
    bool giveTime = true;
    // Calls back into the plug-in from within audioMasterAutomate, reading
    // the parameter and its text and setting it again, as some hosts do.
    bool reenterOnAutomate = false;
    std::atomic<int> automateCalls{0};
    std::atomic<int> beginEdits{0};
    std::atomic<int> endEdits{0};
    std::atomic<int> timeRequests{0};
    std::atomic<int> lastAutomatedIndex{-1};
    std::atomic<float> lastAutomatedValue{0};
};

class Instance {
public:
    // Calls the entry point; throws std::runtime_error when it gives no
    // record or a record without the VST magic.
    explicit Instance(const PluginLibrary& library);
    // effClose: the plug-in deletes itself.
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    AEffect* get() const { return effect; }
    HostState& host() { return state; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const;

    // The usual order of a host: rate, block size, resume.
    void setUp(double sampleRate, int blockSize) const;
    void setSampleRate(double rate) const;
    void setBlockSize(int size) const;
    void resume() const;
    void suspend() const;

    void setParameter(int index, float value) const;
    float getParameter(int index) const;
    int numParams() const { return effect->numParams; }
    // effGetParamName, effGetParamLabel or effGetParamDisplay.
    std::string parameterText(VstInt32 opcode, int index) const;

    // The chunk's bytes without the zero byte that ends them; size is the
    // size the plug-in reported.
    std::string getChunk(bool preset, VstIntPtr* size = nullptr) const;
    // Passes the text with its zero byte, as a host passes what it stored.
    void setChunk(const std::string& text, bool preset) const;

    void processReplacing(float** inputs, float** outputs, int frames) const;
    void processAccumulating(float** inputs, float** outputs, int frames) const;

private:
    AEffect* effect = nullptr;
    HostState state;
};

// The host callback every instance gets: answers the version and the time
// request, counts automation, and answers 0 to the rest.
VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt);
