// The VST 2.x extensions of an effect: events, program names by index,
// identity texts, capabilities, and the host's time information.
#pragma once

#include "vst/AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams);

    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Result 1: the events were taken.
    virtual VstInt32 processEvents(VstEvents* /*events*/) { return 0; }
    virtual bool canParameterBeAutomated(VstInt32 /*index*/) { return true; }
    virtual bool string2parameter(VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool getProgramNameIndexed(VstInt32 /*category*/, VstInt32 /*index*/, char* /*text*/) { return false; }
    virtual bool copyProgram(VstInt32 /*destination*/) { return false; }
    virtual bool getInputProperties(VstInt32 /*index*/, void* /*properties*/) { return false; }
    virtual bool getOutputProperties(VstInt32 /*index*/, void* /*properties*/) { return false; }
    virtual VstPlugCategory getPlugCategory()
    {
        return hasFlag(effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
    }
    virtual void setBlockSizeAndSampleRate(VstInt32 size, float rate)
    {
        blockSize = size;
        sampleRate = rate;
    }
    virtual bool setBypass(bool /*onOff*/) { return false; }
    // Buffers: 32 bytes for the effect name, 64 for vendor and product.
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    // 1 yes, 0 don't know, -1 no.
    virtual VstInt32 canDo(char* /*text*/) { return 0; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }

    void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }
    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }

    // Host calls. getTimeInfo may give null: not every host keeps time.
    VstTimeInfo* getTimeInfo(VstInt32 filter);
    void wantEvents(VstInt32 filter = 1);
    // audioMasterCanDo: true only for the host's yes (1).
    bool canHostDo(const char* text);
    // audioMasterSizeWindow, after canHostDo("sizeWindow"): true when the
    // host resized its window to width x height.
    bool sizeWindow(VstInt32 width, VstInt32 height);
};
