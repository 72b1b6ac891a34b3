/*
 * Carries the host's calls over to the plug-in held in instance. Both audio calls meet in
 * processBlock, which takes the tempo and the MIDI list left by processEvents, cuts the block at
 * the events and renders each piece through processSlice, directly or by way of the scratch
 * buffers. Calls on parameters, presets and the chunk take the instance's mutex first. It is not
 * recursive, so copyProgramName and readHostTempo take no lock and rely on their caller's. Live
 * parameter values and stored presets are separate: setProgram saves the former into the preset
 * being left and loads the next one.
 */
#include "vst/MusicPluginVstAdaptor.h"

#include "framework/BlockSlicer.h"
#include "framework/MusicPlugin.h"
#include "instance/RealtimeScope.h"
#include "vst/AEffEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace {

// The first n characters of source, zero-padded to n bytes.
void copyText(char* target, const std::string& source, size_t n)
{
    // With n = 24, "Lead" gives 4 characters and 20 zeros. A source of n or more characters fills
    // the target without a terminator, so callers write their own zero at target[n].
    const size_t length = std::min(source.size(), n);
    std::memcpy(target, source.data(), length);
    std::memset(target + length, 0, n - length);
}

// Bytes before the first zero byte, looking at no more than limit bytes.
size_t textLength(const char* bytes, size_t limit)
{
    // memchr stops at limit, so text without a terminator is never read past its end: "ab"
    // followed by zero gives 2, three non-zero bytes with limit 3 give 3.
    const void* end = std::memchr(bytes, 0, limit);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - bytes) : limit;
}

// These lengths leave out the terminator: each target buffer must hold one byte more, 25, 32 and
// 64 in turn.
constexpr size_t programNameLength = 24;
constexpr size_t effectNameLength = 31;
constexpr size_t vendorTextLength = 63;

} // namespace

// The base starts with zero programs and parameters, because the real counts come from the plug-in
// and are filled in below. slice is built from instance, so instance must stay declared before it
// in the class.
MusicPluginVstAdaptor::MusicPluginVstAdaptor(audioMasterCallback audioMaster, std::unique_ptr<MusicPlugin> plugin)
    : AudioEffectX(audioMaster, 0, 0), instance(std::move(plugin)), slice(instance.getPlugin())
{
    MusicPlugin& p = instance.getPlugin();
    numParams = cEffect.numParams = p.getParameters().size();
    numPrograms = cEffect.numPrograms = static_cast<VstInt32>(p.getPresets().size());
    setNumInputs(p.getNumInputs());
    setNumOutputs(p.getNumOutputs());
    // setBlockSize fills as many buffers as it finds here, so the count has to be settled before
    // it is called. The clamp keeps a negative output count from turning into a huge size_t.
    scratchBuffers.resize(static_cast<size_t>(std::max(p.getNumOutputs(), 0)));
    scratchPointers.assign(scratchBuffers.size(), nullptr);
    setUniqueID(p.getUniqueId());
    canMono(true);
    canProcessReplacing(true);
    // A plug-in without audio inputs is announced to the host as an instrument.
    isSynth(p.getNumInputs() == 0);
    programsAreChunks(true);
    // Scratch room for the default block size, so that an accumulating call
    // before the host's first setBlockSize still has somewhere to go.
    setBlockSize(blockSize);
}

MusicPluginVstAdaptor::~MusicPluginVstAdaptor()
{
    // The editor is unhooked and the plug-in destroyed while the lock is held, so no other holder
    // is in the middle of using them. The lock ends with this body, before the instance member
    // itself goes.
    MutexLock lock(instance.getMutex());
    scratchPointers.clear();
    scratchBuffers.clear();
    setEditor(nullptr);
    instance.destroyPlugin();
}

void MusicPluginVstAdaptor::setParameter(VstInt32 index, float value)
{
    MutexLock lock(instance.getMutex());
    instance.getPlugin().getParameters().setNormalized(index, value);
}

float MusicPluginVstAdaptor::getParameter(VstInt32 index)
{
    MutexLock lock(instance.getMutex());
    return instance.getPlugin().getParameters().getNormalized(index);
}

void MusicPluginVstAdaptor::process(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processBlock(inputs, outputs, sampleFrames, false);
}

void MusicPluginVstAdaptor::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames)
{
    processBlock(inputs, outputs, sampleFrames, true);
}

bool MusicPluginVstAdaptor::channelsPresent(float** inputs, float** outputs) const
{
    // A null channel array is accepted when the plug-in has no channels on that side: an
    // instrument with 0 inputs and 2 outputs may get null inputs, but needs both output pointers.
    const int32_t numInputs = instance.getPlugin().getNumInputs();
    const int32_t numOutputs = instance.getPlugin().getNumOutputs();
    if ((numInputs > 0 && !inputs) || (numOutputs > 0 && !outputs))
        return false;
    for (int32_t i = 0; i < numInputs; ++i)
        if (!inputs[i])
            return false;
    for (int32_t j = 0; j < numOutputs; ++j)
        if (!outputs[j])
            return false;
    return true;
}

void MusicPluginVstAdaptor::readHostTempo()
{
    // The host may return null, or a structure without a valid tempo, so the flag is checked again
    // before the tempo is used. Otherwise the plug-in keeps the tempo it has.
    const VstTimeInfo* time = getTimeInfo(kVstTempoValid);
    if (time && (time->flags & kVstTempoValid))
        instance.getPlugin().takeHostTempo(time->tempo);
}

void MusicPluginVstAdaptor::processBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing)
{
    const RealtimeScope realtime;
    const AudioLock lock(instance.getMutex());
    readHostTempo();

    // The list is taken and forgotten in one go: it belongs to the host and is played by this call
    // alone, so the next block must not find the pointer again.
    VstEvents* events = pendingEvents;
    pendingEvents = nullptr;

    // Without every channel there is no audio to touch; events still arrive,
    // since the host's list is only valid until this call returns.
    const VstInt32 frames = sampleFrames > 0 && channelsPresent(inputs, outputs) ? sampleFrames : 0;
    // A plug-in that wants no MIDI gets a count of 0, which also keeps midiAt from touching a null
    // list.
    const VstInt32 eventCount = events && instance.getPlugin().getWantsMidi() ? events->numEvents : 0;
    // VST 2 events share a common header, and its type field tells whether the entry really is a
    // VstMidiEvent. The cast is valid only after that test.
    const auto midiAt = [events](size_t i) -> const VstMidiEvent* {
        const VstEvent* event = events->events[i];
        return event && event->type == kVstMidiType ? reinterpret_cast<const VstMidiEvent*>(event) : nullptr;
    };
    processInSlices(
        frames, static_cast<size_t>(std::max(eventCount, 0)),
        [&](size_t i) {
            // Entries that are no MIDI events cut nothing.
            const VstMidiEvent* midi = midiAt(i);
            return midi ? midi->deltaFrames : std::numeric_limits<VstInt32>::min();
        },
        [&](size_t i) {
            if (const VstMidiEvent* midi = midiAt(i))
                instance.getPlugin().processMidi(midi->midiData);
        },
        [&](int32_t start, int32_t count) { processSlice(inputs, outputs, start, count, replacing); });
}

void MusicPluginVstAdaptor::processSlice(float** inputs, float** outputs, VstInt32 offset, VstInt32 count,
                                         bool replacing)
{
    if (replacing) {
        // Replacing calls write straight into the host's buffers, with no copy and no limit from
        // scratchSize.
        slice.process(instance.getPlugin(), inputs, outputs, offset, count);
        return;
    }
    // Accumulating calls go through the scratch buffers, in pieces of their
    // size when the host passes more than it announced.
    for (VstInt32 done = 0; done < count; done += scratchSize) {
        // With scratchSize 512 and count 1200 the pieces are 512, 512 and 176. The loop advances
        // by scratchSize, so that must be at least 1, which setBlockSize ensures by refusing
        // smaller sizes.
        const VstInt32 n = std::min(scratchSize, count - done);
        // The scratch buffers are not cleared between pieces, so the sum below relies on the
        // plug-in overwriting its outputs rather than adding to them.
        instance.getPlugin().process(slice.inputs(inputs, offset + done), scratchPointers.data(), n);
        for (size_t j = 0; j < scratchPointers.size(); ++j) {
            // Scratch starts at 0 for each piece while the host's buffer does not: offset 64 and
            // done 512 add scratch[0] to sample 576.
            float* out = outputs[j] + offset + done;
            const float* scratch = scratchPointers[j];
            for (VstInt32 k = 0; k < n; ++k)
                out[k] += scratch[k];
        }
    }
}

VstInt32 MusicPluginVstAdaptor::getProgram()
{
    MutexLock lock(instance.getMutex());
    return curProgram;
}

void MusicPluginVstAdaptor::setProgram(VstInt32 program)
{
    MutexLock lock(instance.getMutex());
    std::vector<Preset>& presets = instance.getPlugin().getPresets();
    if (program < 0 || static_cast<size_t>(program) >= presets.size())
        return;
    // Live values go back into the preset being left before curProgram moves; the other order
    // would write them over the new program. Going from 0 to 3 saves into preset 0, then loads
    // preset 3.
    instance.getPlugin().getParameters().storeValues(presets[static_cast<size_t>(curProgram)]);
    curProgram = program;
    instance.getPlugin().getParameters().loadValues(presets[static_cast<size_t>(curProgram)]);
    if (editor)
        editor->postUpdate();
}

void MusicPluginVstAdaptor::setProgramName(char* name)
{
    MutexLock lock(instance.getMutex());
    instance.getPlugin().getPresets()[static_cast<size_t>(curProgram)].name = name;
}

void MusicPluginVstAdaptor::copyProgramName(VstInt32 index, char* text) const
{
    // The caller holds the lock and has checked index; neither is done here.
    copyText(text, instance.getPlugin().getPresets()[static_cast<size_t>(index)].name, programNameLength);
    text[programNameLength] = 0;
}

void MusicPluginVstAdaptor::getProgramName(char* name)
{
    MutexLock lock(instance.getMutex());
    copyProgramName(curProgram, name);
}

void MusicPluginVstAdaptor::getParameterLabel(VstInt32 index, char* label)
{
    MutexLock lock(instance.getMutex());
    instance.getPlugin().getParameters().copyLabel(index, label);
}

void MusicPluginVstAdaptor::getParameterDisplay(VstInt32 index, char* text)
{
    MutexLock lock(instance.getMutex());
    instance.getPlugin().getParameters().copyDisplayString(index, text);
}

void MusicPluginVstAdaptor::getParameterName(VstInt32 index, char* text)
{
    MutexLock lock(instance.getMutex());
    instance.getPlugin().getParameters().copyName(index, text);
}

VstInt32 MusicPluginVstAdaptor::getChunk(void** data, bool isPreset)
{
    MutexLock lock(instance.getMutex());
    const auto current = static_cast<size_t>(curProgram);
    // The text is kept in a member because the host receives a bare pointer into it. That pointer
    // holds until the next getChunk replaces the text or the adaptor is destroyed.
    chunk = isPreset ? instance.captureProgramLocked(current) : instance.captureBankLocked(current);
    *data = &chunk[0];
    // The terminating zero is counted, so a text of 100 characters is reported as 101 bytes.
    // setChunk stops at that zero and gets the same 100 back.
    return static_cast<VstInt32>(chunk.size() + 1);
}

VstInt32 MusicPluginVstAdaptor::setChunk(void* data, VstInt32 byteSize, bool isPreset)
{
    if (!data)
        return 0;
    const char* bytes = static_cast<const char*>(data);
    const std::string text =
        byteSize > 0 ? std::string(bytes, textLength(bytes, static_cast<size_t>(byteSize))) : std::string(bytes);

    // The whole request under the one lock, parsing included.
    MutexLock lock(instance.getMutex());
    const auto current = static_cast<size_t>(curProgram);
    try {
        if (isPreset) {
            instance.restoreProgramLocked(text, current);
        } else {
            // Parsing yields a separate bank, so a text that is no bank returns before the live
            // presets are touched.
            std::optional<std::vector<Preset>> bank = PluginInstance::parseBank(text);
            if (!bank)
                return 0;
            // The bank never gets shorter: the current program stays.
            instance.restoreBankLocked(std::move(*bank), current);
        }
    } catch (const std::exception&) {
        // A text that makes the parser or the restore throw ends here: the exception does not
        // reach the host, and the editor gets no update.
        return 0;
    }
    if (editor)
        editor->postUpdate();
    return 0;
}

void MusicPluginVstAdaptor::setSampleRate(float rate)
{
    MutexLock lock(instance.getMutex());
    RealParam& param = instance.getPlugin().getSampleRate();
    const double value = rate;
    // Written as a negated range test because every comparison with NaN is false: NaN fails the
    // inner test and is refused along with rates out of range.
    if (!(value >= param.getMin() && value <= param.getMax()))
        return;
    sampleRate = rate;
    param.setValue(value);
}

void MusicPluginVstAdaptor::setBlockSize(VstInt32 size)
{
    if (size < 1)
        return;
    // Allocated before anything is replaced: running out of memory keeps
    // the previous buffers.
    std::vector<std::unique_ptr<float[]>> buffers(scratchBuffers.size());
    for (auto& buffer : buffers)
        buffer.reset(new float[static_cast<size_t>(size)]);

    // The allocation above runs without the lock, so audio waits only for the swap. The old
    // buffers end up in the local vector, which was declared before the lock and is therefore
    // freed after its release.
    MutexLock lock(instance.getMutex());
    blockSize = size;
    scratchBuffers.swap(buffers);
    // The pointers still hold the old addresses after the swap. They and scratchSize must change
    // under the same lock, or processSlice could write into freed memory or past a buffer's end.
    for (size_t j = 0; j < scratchBuffers.size(); ++j)
        scratchPointers[j] = scratchBuffers[j].get();
    scratchSize = size;
}

void MusicPluginVstAdaptor::suspend()
{
    MutexLock lock(instance.getMutex());
    instance.getPlugin().suspend();
}

void MusicPluginVstAdaptor::resume()
{
    // The host is asked for events only when the plug-in uses MIDI, matching the answer canDo
    // gives.
    if (instance.getPlugin().getWantsMidi())
        wantEvents(1);
}

VstInt32 MusicPluginVstAdaptor::processEvents(VstEvents* events)
{
    MutexLock lock(instance.getMutex());
    // Only the pointer is kept, so the host's list has to stay valid until the following process
    // call has used it.
    pendingEvents = events;
    return 1;
}

bool MusicPluginVstAdaptor::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text)
{
    MutexLock lock(instance.getMutex());
    if (index < 0 || static_cast<size_t>(index) >= instance.getPlugin().getPresets().size()) {
        // An index out of range still leaves a readable empty name: all 25 bytes are zeroed.
        std::memset(text, 0, programNameLength + 1);
        return false;
    }
    copyProgramName(index, text);
    return true;
}

bool MusicPluginVstAdaptor::copyProgram(VstInt32 destination)
{
    MutexLock lock(instance.getMutex());
    std::vector<Preset>& presets = instance.getPlugin().getPresets();
    if (destination < 0 || static_cast<size_t>(destination) >= presets.size())
        return false;
    // Copying a program onto itself counts as success and leaves the bank alone.
    if (destination != curProgram)
        presets[static_cast<size_t>(destination)] = presets[static_cast<size_t>(curProgram)];
    return true;
}

void MusicPluginVstAdaptor::setBlockSizeAndSampleRate(VstInt32 size, float rate)
{
    // No lock is taken here, since both calls take it themselves. Each value is judged on its own:
    // a refused rate does not keep the size from being set.
    setSampleRate(rate);
    setBlockSize(size);
}

bool MusicPluginVstAdaptor::getEffectName(char* name)
{
    name[effectNameLength] = 0;
    copyText(name, instance.getPlugin().getEffectName(), effectNameLength);
    return true;
}

bool MusicPluginVstAdaptor::getVendorString(char* text)
{
    text[vendorTextLength] = 0;
    copyText(text, instance.getPlugin().getVendorString(), vendorTextLength);
    return true;
}

bool MusicPluginVstAdaptor::getProductString(char* text)
{
    MutexLock lock(instance.getMutex());
    // getEffectName can serve as the fallback under this lock only because it takes none itself.
    if (instance.getPlugin().getProductString().empty())
        return getEffectName(text);
    text[vendorTextLength] = 0;
    copyText(text, instance.getPlugin().getProductString(), vendorTextLength);
    return true;
}

VstInt32 MusicPluginVstAdaptor::canDo(char* text)
{
    if (std::strcmp(text, "receiveVstTimeInfo") == 0)
        return 1;
    if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0)
        return instance.getPlugin().getWantsMidi() ? 1 : 0;
    // In VST 2 a zero means that the effect makes no statement about the ability asked for.
    return 0;
}
