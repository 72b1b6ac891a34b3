// Turns a host-independent MusicPlugin into a VST 2 effect: announces its
// identity, maps the host's requests onto its parameters, programs and
// processing, and serialises all of it behind one lock.
#pragma once

#include "framework/BlockSlicer.h"
#include "instance/EditPath.h"
#include "instance/PluginInstance.h"
#include "vst/AudioEffectX.h"

#include <memory>
#include <string>
#include <vector>

class MusicPluginVstAdaptor : public AudioEffectX {
public:
    MusicPluginVstAdaptor(audioMasterCallback audioMaster, std::unique_ptr<MusicPlugin> plugin);
    ~MusicPluginVstAdaptor() override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;

    VstInt32 getProgram() override;
    // Numbers outside the bank are ignored.
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;

    VstInt32 getChunk(void** data, bool isPreset) override;
    // Reads at most byteSize bytes when the host gives a size, up to the
    // first zero byte in any case. A rejected text changes nothing.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // Rates the plug-in cannot take (outside its sampleRate range, or NaN)
    // are ignored: the plug-in keeps designing for the last good rate.
    void setSampleRate(float rate) override;
    // Sizes below 1 are ignored.
    void setBlockSize(VstInt32 size) override;
    void suspend() override;
    void resume() override;

    VstInt32 processEvents(VstEvents* events) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool copyProgram(VstInt32 destination) override;
    void setBlockSizeAndSampleRate(VstInt32 size, float rate) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 canDo(char* text) override;

    // For the editor: every access to the plug-in from another thread than
    // the host's calls above must hold this lock (MutexLock), and must not
    // call the host while holding it.
    Mutex& getMutex() { return instance.getMutex(); }
    // Where the editor's edits go: the live plug-in, under the lock.
    EditPath editPath() { return EditPath::live(EditorFormat::vst2, instance); }

private:
    void processBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing);
    void processSlice(float** inputs, float** outputs, VstInt32 offset, VstInt32 count, bool replacing);
    bool channelsPresent(float** inputs, float** outputs) const;
    void readHostTempo();
    void copyProgramName(VstInt32 index, char* text) const;

    PluginInstance instance;
    std::string chunk;
    // One buffer per output for the accumulating path, scratchSize samples
    // each; scratchPointers holds their addresses for the plug-in's process.
    std::vector<std::unique_ptr<float[]>> scratchBuffers;
    std::vector<float*> scratchPointers;
    VstInt32 scratchSize = 0;
    VstEvents* pendingEvents = nullptr;
    ChannelSlice slice;
};
