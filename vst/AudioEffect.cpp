/*
 * Connects the C function table that a VST 2 host calls to the methods of a C++ effect object. The
 * constructor fills the record cEffect with the static entry functions and a pointer back to the
 * object. An entry recovers the object from that pointer and calls the matching method inside
 * EntryGuard; opcodes other than effClose go on to dispatcher, which unpacks the generic
 * arguments. In the other direction, callHost passes the same record to the host's callback, and
 * the edit and automation notices go through it.
 */
#include "vst/AudioEffect.h"

#include "instance/EntryGuard.h"
#include "vst/AEffEditor.h"

#include <cstring>

namespace {

// Null when either the record or its object pointer is null; the entries then return without
// calling anything, with 0 where a result is due.
AudioEffect* effectOf(AEffect* effect)
{
    return effect ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

// Every entry through the one guard: no failure crosses into the host.
// VST 2 imposes no order of calls, so no stage is checked.
VstIntPtr VSTCALLBACK dispatchEntry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                    void* ptr, float opt) noexcept
{
    AudioEffect* self = effectOf(effect);
    if (!self)
        return 0;
    return EntryGuard::call(VstIntPtr{0}, [&]() -> VstIntPtr {
        // Handled before dispatcher because the object is destroyed here: nothing may touch self
        // or the record after the delete. The effClose case in dispatcher therefore serves only
        // direct calls to that method.
        if (opcode == effClose) {
            self->close();
            // The record lives in the object: the host may no longer use it.
            effect->object = nullptr;
            delete self;
            return 1;
        }
        return self->dispatcher(opcode, index, value, ptr, opt);
    });
}

void VSTCALLBACK processEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames) noexcept
{
    if (AudioEffect* self = effectOf(effect))
        EntryGuard::call([&] { self->process(inputs, outputs, sampleFrames); });
}

void VSTCALLBACK processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
                                       VstInt32 sampleFrames) noexcept
{
    if (AudioEffect* self = effectOf(effect))
        EntryGuard::call([&] { self->processReplacing(inputs, outputs, sampleFrames); });
}

void VSTCALLBACK setParameterEntry(AEffect* effect, VstInt32 index, float value) noexcept
{
    if (AudioEffect* self = effectOf(effect))
        EntryGuard::call([&] { self->setParameter(index, value); });
}

float VSTCALLBACK getParameterEntry(AEffect* effect, VstInt32 index) noexcept
{
    AudioEffect* self = effectOf(effect);
    return self ? EntryGuard::call(0.0f, [&] { return self->getParameter(index); }) : 0.0f;
}

} // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, int32_t numPrograms, int32_t numParams)
    : numPrograms(numPrograms), numParams(numParams), audioMaster(audioMaster)
{
    // Clears the fields not set below, among them flags, which setFlag later changes bit by bit.
    std::memset(&cEffect, 0, sizeof cEffect);
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.ioRatio = 1;
    // Stored as an AudioEffect pointer, the type effectOf casts back to from void*; the two must
    // stay the same.
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
}

AudioEffect::~AudioEffect() = default;

// Arguments change meaning with the opcode: the sample rate arrives in opt, the block size in
// value, and text buffers in ptr, where null skips the call. An unknown opcode answers 0.
VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 1;
    case effSetProgram:
        if (value < numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (ptr)
            setProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetProgramName:
        if (ptr)
            getProgramName(static_cast<char*>(ptr));
        return 0;
    case effGetParamLabel:
        if (ptr)
            getParameterLabel(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamDisplay:
        if (ptr)
            getParameterDisplay(index, static_cast<char*>(ptr));
        return 0;
    case effGetParamName:
        if (ptr)
            getParameterName(index, static_cast<char*>(ptr));
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        // The null check on ptr matters because getRect writes through it even when it returns
        // false; its bool becomes 1 or 0.
        return editor && ptr ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen:
        return editor ? editor->open(ptr) : 0;
    case effEditClose:
        if (editor)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor)
            editor->idle();
        return 0;
    case effIdentify:
        return vstFourCharacters('N', 'v', 'E', 'f');
    case effGetChunk:
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

// Takes ownership: a different editor already held is deleted, and null removes it and clears the
// flag.
void AudioEffect::setEditor(AEffEditor* newEditor)
{
    // Resetting to the pointer already held would delete the editor and keep a dangling pointer.
    if (newEditor != editor.get())
        editor.reset(newEditor);
    setFlag(effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::setFlag(VstInt32 flag, bool state)
{
    // Other bits stay as they are: with flags at 5, clearing 1 leaves 4, and setting it again
    // gives 5.
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    // Without a callback the answer is 0. The cast is needed because this method is const while
    // the callback takes a mutable record.
    return audioMaster ? audioMaster(const_cast<AEffect*>(&cEffect), opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::beginEdit(VstInt32 index) { callHost(audioMasterBeginEdit, index); }
void AudioEffect::endEdit(VstInt32 index) { callHost(audioMasterEndEdit, index); }
void AudioEffect::automate(VstInt32 index, float normalizedValue)
{
    // The value travels in opt, and this object's own parameter is not set here.
    callHost(audioMasterAutomate, index, 0, nullptr, normalizedValue);
}
