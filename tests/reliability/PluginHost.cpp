/*
 * Plays the host's side of the VST 2 interface for one plug-in instance. The constructor hands
 * hostCallback to the entry point, checks the record it gets back, stores the address of its
 * HostState in the record's user field and then opens the effect. From then on calls to the
 * plug-in go through the function pointers in the record, and calls from it find their way back to
 * the right HostState through user. The Instance must therefore outlive any callback, and the
 * library must outlive the Instance.
 */
#include "tests/reliability/PluginHost.h"

#include <cstring>
#include <stdexcept>

VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/,
                                   void* /*ptr*/, float opt)
{
    // During the entry call the record does not carry our state yet.
    HostState* state = effect ? static_cast<HostState*>(effect->user) : nullptr;
    switch (opcode) {
    case audioMasterVersion:
        // Needs no state, so it can be answered during the entry call as well; 2400 means VST 2.4.
        return 2400;
    case audioMasterAutomate:
        if (!state)
            return 0;
        ++state->automateCalls;
        state->lastAutomatedIndex = index;
        state->lastAutomatedValue = opt;
        // Runs inside the plug-in's own automate call, so a lock held there would be met again
        // here. If setParameter itself reported automation, this would recurse without end.
        if (state->reenterOnAutomate) {
            char text[64] = {};
            effect->getParameter(effect, index);
            effect->dispatcher(effect, effGetParamDisplay, index, 0, text, 0.0f);
            effect->setParameter(effect, index, opt);
        }
        return 0;
    case audioMasterBeginEdit:
        if (state)
            ++state->beginEdits;
        return 0;
    case audioMasterEndEdit:
        if (state)
            ++state->endEdits;
        return 0;
    case audioMasterGetTime:
        if (!state || !state->giveTime)
            return 0;
        ++state->timeRequests;
        // Points into the Instance, so the plug-in may use it only while that lives.
        return reinterpret_cast<VstIntPtr>(&state->time);
    default:
        return 0;
    }
}

Instance::Instance(const PluginLibrary& library)
{
    state.time.sampleRate = 44100;
    state.time.tempo = 120;
    state.time.timeSigNumerator = 4;
    state.time.timeSigDenominator = 4;
    state.time.flags = kVstTempoValid | kVstTimeSigValid;

    effect = library.getEntry()(hostCallback);
    if (!effect)
        throw std::runtime_error("the entry point returned no record");
    if (effect->magic != kEffectMagic) {
        effect = nullptr; // not ours to close
        throw std::runtime_error("the record lacks the VST magic");
    }
    // Has to come before effOpen, so that callbacks made while opening already find the state.
    effect->user = &state;
    dispatch(effOpen);
}

Instance::~Instance()
{
    if (effect)
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

VstIntPtr Instance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void Instance::setUp(double sampleRate, int blockSize) const
{
    setSampleRate(sampleRate);
    setBlockSize(blockSize);
    resume();
}

void Instance::setSampleRate(double rate) const
{
    // The rate travels in the float argument, the block size in value. Whole rates below 2^24,
    // such as 384000, pass through the cast exactly.
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
}

void Instance::setBlockSize(int size) const
{
    dispatch(effSetBlockSize, 0, size);
}

void Instance::resume() const
{
    dispatch(effMainsChanged, 0, 1);
}

void Instance::suspend() const
{
    dispatch(effMainsChanged, 0, 0);
}

void Instance::setParameter(int index, float value) const
{
    effect->setParameter(effect, index, value);
}

float Instance::getParameter(int index) const
{
    return effect->getParameter(effect, index);
}

std::string Instance::parameterText(VstInt32 opcode, int index) const
{
    // Generous, as hosts give; the plug-in's limit is checked elsewhere.
    char text[256];
    // A plug-in that writes nothing yields an empty string, and the last byte is set to zero below
    // in case it fills the whole buffer.
    std::memset(text, 0, sizeof text);
    dispatch(opcode, index, 0, text);
    text[sizeof text - 1] = 0;
    return text;
}

std::string Instance::getChunk(bool preset, VstIntPtr* size) const
{
    void* data = nullptr;
    // Index 1 asks for the current program, 0 for the whole bank. The plug-in sets data to memory
    // of its own, so the bytes are copied out before returning.
    const VstIntPtr n = dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
    if (size)
        *size = n;
    if (!data || n <= 0)
        return std::string();
    const char* bytes = static_cast<const char*>(data);
    // The reported size counts the zero byte at the end.
    const void* zero = std::memchr(bytes, 0, static_cast<size_t>(n));
    return std::string(bytes, zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes)
                                   : static_cast<size_t>(n));
}

void Instance::setChunk(const std::string& text, bool preset) const
{
    // A copy, as a host hands over what it read from its project file.
    std::string stored = text;
    // The extra byte is the terminator std::string keeps after its text: "abc" is passed as 4
    // bytes, an empty text as 1.
    dispatch(effSetChunk, preset ? 1 : 0, static_cast<VstIntPtr>(stored.size() + 1), &stored[0]);
}

void Instance::processReplacing(float** inputs, float** outputs, int frames) const
{
    effect->processReplacing(effect, inputs, outputs, frames);
}

void Instance::processAccumulating(float** inputs, float** outputs, int frames) const
{
    // The plug-in adds to the outputs here, so the caller has to set their contents first.
    effect->process(effect, inputs, outputs, frames);
}
