// The processor side of the single-component object: IComponent and
// IAudioProcessor, over the instance core's live plug-in.
#include "vst3/MusicPluginVst3Adaptor.h"

#include "framework/MusicPlugin.h"
#include "instance/RealtimeScope.h"
#include "instance/StoredState.h"
#include "vst3/Vst3Text.h"

#include <algorithm>

using namespace vst3;

// ---- IComponent ----------------------------------------------------------------

tresult PLUGIN_API MusicPluginVst3Adaptor::getControllerClassId(TUID /*classId*/)
{
    return kNotImplemented;  // this object is its own controller
}

tresult PLUGIN_API MusicPluginVst3Adaptor::setIoMode(IoMode /*mode*/)
{
    return kNotImplemented;
}

int32 PLUGIN_API MusicPluginVst3Adaptor::getBusCount(MediaType type, BusDirection dir)
{
    // One audio bus each way and no event buses; an unknown type or direction gives 0, not an
    // error.
    return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
    if (type != kAudio || (dir != kInput && dir != kOutput) || index != 0)
        return kInvalidArgument;
    bus = BusInfo{};
    bus.mediaType = kAudio;
    bus.direction = dir;
    bus.channelCount = 2;
    copyToUtf16(bus.name, 128, dir == kInput ? "Stereo In" : "Stereo Out");
    bus.busType = kMain;
    bus.flags = kDefaultActive;
    return kResultOk;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::activateBus(MediaType type, BusDirection dir, int32 index, TBool /*state*/)
{
    // Checks that the bus exists but keeps no record of the state: process() goes by the buffers
    // it is handed, not by which buses were switched on.
    return type == kAudio && (dir == kInput || dir == kOutput) && index == 0 ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::setActive(TBool state)
{
    return guard.callIn(Stages::from(Stage::initialised), tresult{kResultFalse}, [&] {
        MutexLock lock(instance.getMutex());
        if (state) {
            // The result of step() is not looked at, so switching on an object that is already
            // active still succeeds.
            guard.step(Stage::initialised, Stage::active);
            return kResultOk;
        }
        // Switched off (hosts do so also when they never switched on): the
        // filters forget their history, as a VST 2 suspend.
        guard.enter(Stage::initialised);
        // Done under the instance's lock, so the history can't be cleared in the middle of a
        // block.
        instance.getPlugin().suspend();
        return kResultOk;
    });
}

tresult MusicPluginVst3Adaptor::componentGetState(IBStream* state) noexcept
{
    if (!state)
        return kInvalidArgument;
    try {
        const auto writeBytes = [state](const char* bytes, size_t size) -> int64_t {
            // Offers at most 1 MiB (1u << 20 = 1,048,576 bytes) per call, so the cast to int32
            // can't overflow. A request of 3 MiB is offered as 1 MiB, and the returned count says
            // how much was taken.
            const int32 ask = static_cast<int32>(std::min<size_t>(size, 1u << 20));
            int32 put = 0;
            // A stream that claims more bytes than it was offered counts as failed; believing it
            // would carry the writer past data that was never stored.
            if (state->write(const_cast<char*>(bytes), ask, &put) != kResultOk || put > ask)
                return -1;
            return put;
        };
        // The bank is captured in full before the first byte goes to the host's stream, whose
        // speed is not ours to control.
        return StoredState::write(instance.captureBank(), writeBytes) ? kResultOk : kResultFalse;
    } catch (...) {
        return kInternalError;
    }
}

tresult MusicPluginVst3Adaptor::componentSetState(IBStream* state) noexcept
{
    return restoreState(state, true);
}

tresult MusicPluginVst3Adaptor::restoreState(IBStream* state, bool toProcessor) noexcept
{
    if (!state)
        return kInvalidArgument;
    try {
        // Read and parsed without the lock; only swapping the bank in and
        // loading its first program holds up audio.
        StoredState::Read read = StoredState::read([state](char* target, size_t size) -> int64_t {
            // The same 1 MiB limit as in componentGetState(). A short read is no error here: the
            // count the stream reports is passed on as it is.
            const int32 ask = static_cast<int32>(std::min<size_t>(size, 1u << 20));
            int32 got = 0;
            if (state->read(target, ask, &got) != kResultOk || got < 0)
                return -1;
            return got;
        });
        // An empty stream is a success that changes nothing; any other outcome without a bank is
        // kResultFalse. Either way both plug-ins keep their values.
        if (read.outcome != StoredState::Outcome::bank)
            return read.outcome == StoredState::Outcome::empty ? kResultOk : kResultFalse;
        // The mirror shows the first program, the one the processor loads.
        Preset current = read.bank.empty() ? Preset{"Default", {}} : read.bank.front();
        // current was copied above because read.bank is moved away here; taking the first program
        // afterwards would read a moved-from bank.
        if (toProcessor)
            instance.restoreBank(std::move(read.bank));
        // Taken only after restoreBank() has returned, so the mirror's lock is not held while the
        // processor side is being changed.
        MutexLock lock(mirrorMutex);
        mirror->getParameters().loadValues(current);
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

// ---- IAudioProcessor -----------------------------------------------------------

tresult PLUGIN_API MusicPluginVst3Adaptor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                              SpeakerArrangement* outputs, int32 numOuts)
{
    // The counts and pointers are tested before element 0 is read. Mono or an additional
    // side-chain bus is refused and nothing is stored; getBusArrangement() goes on reporting
    // stereo.
    const bool stereo = numIns == 1 && numOuts == 1 && inputs && outputs && inputs[0] == kStereo &&
                        outputs[0] == kStereo;
    return stereo ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    if ((dir != kInput && dir != kOutput) || index != 0)
        return kInvalidArgument;
    arr = kStereo;
    return kResultOk;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API MusicPluginVst3Adaptor::getLatencySamples()
{
    return 0;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::setupProcessing(ProcessSetup& setup)
{
    try {
        if (setup.symbolicSampleSize != kSample32)
            return kResultFalse;
        const double rate = setup.sampleRate;
        {
            // setActive() changes the stage under this same lock, so the object can't become
            // active between the stage test and setValue().
            MutexLock lock(instance.getMutex());
            // The range test below is written as a negated "inside" so that a NaN rate, for which
            // both comparisons are false, is refused as well.
            RealParam& param = instance.getPlugin().getSampleRate();
            // Only while inactive.
            if (!guard.in(Stage::created | Stage::initialised) || !(rate >= param.getMin() && rate <= param.getMax()))
                return kResultFalse;
            param.setValue(rate);
        }
        // The editor draws its curves for the rate the audio runs at.
        MutexLock lock(mirrorMutex);
        // The instance's lock ended with the block above; the two locks are taken one after the
        // other, not nested.
        mirror->getSampleRate().setValue(rate);
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

tresult PLUGIN_API MusicPluginVst3Adaptor::setProcessing(TBool state)
{
    // Tracked, never refused: hosts call it in any stage, or not at all.
    if (state)
        guard.step(Stage::active, Stage::processing);
    else
        guard.step(Stage::processing, Stage::active);
    return kResultOk;
}

uint32 PLUGIN_API MusicPluginVst3Adaptor::getTailSamples()
{
    return kNoTail;
}

bool MusicPluginVst3Adaptor::audioUsable(const ProcessData& data) const
{
    // The bus counts and array pointers are tested before element 0 of either array is touched,
    // and below the channel count before channels 0 and 1.
    if (data.symbolicSampleSize != kSample32 || data.numInputs < 1 || data.numOutputs < 1 || !data.inputs ||
        !data.outputs)
        return false;
    const AudioBusBuffers& in = data.inputs[0];
    const AudioBusBuffers& out = data.outputs[0];
    // Buses with more than two channels pass; only the first two channel pointers are looked at.
    return in.numChannels >= 2 && out.numChannels >= 2 && in.channelBuffers32 && out.channelBuffers32 &&
           in.channelBuffers32[0] && in.channelBuffers32[1] && out.channelBuffers32[0] && out.channelBuffers32[1];
}

uint32 PLUGIN_API MusicPluginVst3Adaptor::getProcessContextRequirements()
{
    return kNeedTempo;
}

void MusicPluginVst3Adaptor::readHostTempo(const ProcessContext* context)
{
    // Without the flag the tempo field carries no meaning, so the plug-in is not told anything.
    // process() calls this with the instance's lock held.
    if (context && (context->state & kTempoValid))
        instance.getPlugin().takeHostTempo(context->tempo);
}

tresult PLUGIN_API MusicPluginVst3Adaptor::process(ProcessData& data)
{
    try {
        // Active, processing or not: hosts need not call setProcessing.
        if (!guard.in(Stage::active | Stage::processing))
            return kResultFalse;
        // Made before the lock and destroyed after it, so it spans the whole time the lock is
        // held.
        const RealtimeScope realtime;
        const AudioLock lock(instance.getMutex());
        readHostTempo(data.processContext);
        // Without usable audio (a flush, missing buffers) the block only
        // delivers its parameter changes.
        const bool usable = data.numSamples > 0 && audioUsable(data);
        // 0 frames still lets processInSlices() run, which is how the changes of a block without
        // audio get delivered.
        const int32 frames = usable ? data.numSamples : 0;
        const size_t points = changes.start(data.inputParameterChanges, instance.getPlugin().getParameters());
        // Stays null without usable audio, because data.inputs[0] may then not exist.
        const float* const* inputs = usable ? data.inputs[0].channelBuffers32 : nullptr;
        float* const* outputs = usable ? data.outputs[0].channelBuffers32 : nullptr;
        // Both change callbacks ignore the index they get, since changes keeps its own position:
        // nextOffset() tells where the next point lies and applyNext() applies it.
        processInSlices(
            frames, points, [this](size_t) { return changes.nextOffset(); }, [this](size_t) { changes.applyNext(); },
            [&](int32_t start, int32_t count) { slice.process(instance.getPlugin(), inputs, outputs, start, count); });
        // Says that no output channel is silent. A flag left over from the host could make it skip
        // what was just written.
        if (usable)
            data.outputs[0].silenceFlags = 0;
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}
