// The host habits of VST 2 that stray from the textbook order: blocks longer
// than announced, rates changed while running, suspend and resume in any
// order, the accumulating call, events and time information. Rates, block
// sizes and designs at special frequencies are shared scenarios
// (tests/scenarios).
#include "tests/reliability/ScenarioTools.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using Signal = std::vector<float>[2];

// Takes only the frames just processed, so the recording is continuous whatever the block size and
// leaves out stale samples after a short last block.
void append(Signal& signal, const StereoBuffers& buffers, int frames)
{
    for (int c = 0; c < 2; ++c)
        signal[c].insert(signal[c].end(), buffers.output(c), buffers.output(c) + frames);
}

// Compares two recordings sample by sample; both come from the same input.
bool sameSignal(Context& context, const Signal& expected, const Signal& actual, const std::string& what)
{
    // The lengths are compared first, which keeps the index below valid for both recordings.
    // Samples must then be exactly equal, with no tolerance; a NaN on either side fails, as it
    // equals nothing. The first difference ends the comparison, so one fault does not produce
    // thousands of messages.
    for (int c = 0; c < 2; ++c) {
        if (!context.expect(expected[c].size() == actual[c].size(), "%s: %zu frames instead of %zu", what.c_str(),
                            actual[c].size(), expected[c].size()))
            return false;
        for (size_t i = 0; i < expected[c].size(); ++i)
            if (!context.expect(expected[c][i] == actual[c][i], "%s: channel %d frame %zu is %.9g, expected %.9g",
                                what.c_str(), c, i, actual[c][i], expected[c][i]))
                return false;
    }
    return true;
}

// Processes total frames of noise (the same noise for the same seed, however
// it is cut) in blocks of the given size and records the output.
bool record(Context& context, const Instance& instance, int total, int block, bool replacing, Signal& signal,
            const std::string& where, uint32_t seed = 1)
{
    // fillNoise draws left and right in turn for each frame, so frame 700 gets the same two values
    // whether it falls in a first block of 1024 or a second one of 512.
    StereoBuffers buffers(static_cast<size_t>(block));
    Noise noise(seed);
    for (int done = 0; done < total; done += block) {
        // The last block may be shorter: a total of 1000 in blocks of 512 runs as 512 and then
        // 488.
        const int n = std::min(block, total - done);
        buffers.fillNoise(noise, static_cast<size_t>(n), 0.5f);
        // The accumulating call adds to what the outputs hold, so they start from silence and the
        // recording can be compared with a replacing one.
        if (!replacing)
            buffers.fillOutput(0);
        if (!processChecked(context, instance, buffers, n, replacing, busyBound, where))
            return false;
        append(signal, buffers, n);
    }
    return true;
}

void longerBlocksThanAnnounced(Context& context)
{
    // The reference announces 1024 frames and gets 1024; the instances under test announce 512 and
    // get 1024 as well. Each run is 4096 frames, or four blocks, of the same noise, so the
    // announced size is all that separates them besides the kind of call.
    const int announced = 512;
    const int total = 8 * announced;
    Instance reference(context.library);
    reference.setUp(44100, 2 * announced);
    setBusyParameters(reference);
    Signal expected;
    if (!record(context, reference, total, 2 * announced, true, expected, "reference"))
        return;
    for (bool replacing : {true, false}) {
        Instance instance(context.library);
        instance.setUp(44100, announced);
        setBusyParameters(instance);
        Signal signal;
        const std::string where = format("%s blocks of %d after announcing %d",
                                         replacing ? "replacing" : "accumulating", 2 * announced, announced);
        // A recording that was cut short is not compared, since its length would only add a
        // second, misleading failure.
        if (record(context, instance, total, 2 * announced, replacing, signal, where))
            sameSignal(context, expected, signal, where);
    }
}

void rateChangeWithoutSuspend(Context& context)
{
    Instance instance(context.library);
    instance.setUp(44100, 512);
    setBusyParameters(instance);
    StereoBuffers buffers(512);
    Noise noise(3);
    // One instance goes through all the rates, so whatever state it built up at one rate meets the
    // next. The list jumps both ways, for example from 8000 straight to 384000. Even blocks are
    // replacing and odd ones accumulating.
    for (double rate : {44100.0, 96000.0, 8000.0, 384000.0, 22050.0, 192000.0}) {
        instance.setSampleRate(rate);
        for (int n = 0; n < 20; ++n) {
            buffers.fillNoise(noise, 512, 0.5f);
            if (!processChecked(context, instance, buffers, 512, n % 2 == 0, busyBound,
                                format("after switching to %g Hz while running", rate)))
                return;
        }
    }
}

void suspendAndResumeInAnyOrder(Context& context)
{
    // s suspend, r resume, p a replacing block, a an accumulating block.
    static const char* const orders[] = {"psrp", "ssrrp", "rrpssap", "srsrsrpa", "pspspsp", "aspra", "rpsssrrra"};
    for (const char* order : orders) {
        // A fresh instance for each order keeps one sequence from influencing the next. Rate and
        // block size are set by separate calls, so the resumes and suspends requested here are
        // just those in the string: "psrp" starts with a block before any resume.
        Instance instance(context.library);
        instance.setSampleRate(44100);
        instance.setBlockSize(256);
        setBusyParameters(instance);
        StereoBuffers buffers(256);
        Noise noise(11);
        for (const char* step = order; *step; ++step) {
            if (*step == 's')
                instance.suspend();
            else if (*step == 'r')
                instance.resume();
            else {
                buffers.fillNoise(noise, 256, 0.5f);
                // Needed for the accumulating steps, which would otherwise add to the previous
                // block's output and could grow past the bound.
                buffers.fillOutput(0);
                // A failure leaves only this order; the remaining ones still run.
                if (!processChecked(context, instance, buffers, 256, *step == 'p', busyBound,
                                    format("order \"%s\" at step %d", order, static_cast<int>(step - order))))
                    break;
            }
        }
    }
}

void processBeforeSetUp(Context& context)
{
    // Each of the eight combinations gets its own instance, because only the first block of an
    // instance is certain to meet it untouched. The result is not used, so one failing size does
    // not hide the others.
    for (bool replacing : {true, false}) {
        for (int frames : {1, 512, 1024, 8192}) {
            Instance instance(context.library);
            StereoBuffers buffers(static_cast<size_t>(frames));
            Noise noise(5);
            buffers.fillNoise(noise, static_cast<size_t>(frames), 0.5f);
            buffers.fillOutput(0);
            processChecked(context, instance, buffers, frames, replacing, busyBound,
                           format("%d frames before any set-up call", frames));
        }
    }
}

void accumulatingAddsToOutput(Context& context)
{
    // Two instances with the same settings get the same input in step, so their filter states
    // should stay equal. The replacing one then tells what the accumulating one has to add: with
    // 0.25 already in the output and 0.5 from the replacing instance, the result must be 0.75.
    for (int block : {64, 512}) {
        Instance replacing(context.library);
        Instance accumulating(context.library);
        for (Instance* instance : {&replacing, &accumulating}) {
            instance->setUp(44100, block);
            setBusyParameters(*instance);
        }
        StereoBuffers buffers(static_cast<size_t>(block));
        std::vector<float> previous[2] = {std::vector<float>(block), std::vector<float>(block)};
        Noise noise(9);
        Noise bed(10);
        for (int n = 0; n < 32; ++n) {
            buffers.fillNoise(noise, static_cast<size_t>(block), 0.5f);
            if (!processChecked(context, replacing, buffers, block, true, busyBound, "replacing"))
                return;
            // Copied before the next step, which overwrites the same output buffers with the bed.
            Signal alone;
            append(alone, buffers, block);
            // The bed comes from its own noise source, so drawing it leaves the input sequence
            // alone. It is kept in previous because the call changes the buffer in place.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffers.output(c)[i] = previous[c][i] = bed.next();
            // The bed lies in [-1, 1), hence a bound one higher than for the output alone.
            if (!processChecked(context, accumulating, buffers, block, false, busyBound + 1, "accumulating"))
                return;
            // The comparison is exact, so the plug-in has to add its finished sample once, in
            // float; adding in several steps could round differently.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    if (!context.expect(buffers.output(c)[i] == previous[c][i] + alone[c][i],
                                        "blocks of %d: accumulating gave %.9g at channel %d frame %d, "
                                        "expected %.9g + %.9g",
                                        block, buffers.output(c)[i], c, i, previous[c][i], alone[c][i]))
                        return;
            // A block of no frames adds nothing, and the next goes on as if
            // there had been none.
            const std::vector<float> added[2] = {{buffers.output(0), buffers.output(0) + block},
                                                 {buffers.output(1), buffers.output(1) + block}};
            // Only the accumulating instance gets this empty block. If it moved any internal
            // state, the two instances would drift apart and the next round's sums would fail.
            if (!processChecked(context, accumulating, buffers, 0, false, busyBound + 1, "zero-length accumulating"))
                return;
            for (int c = 0; c < 2; ++c)
                if (!context.expect(std::equal(added[c].begin(), added[c].end(), buffers.output(c)),
                                    "a zero-length accumulating block wrote into the outputs"))
                    return;
        }
    }
}

// An equaliser takes no MIDI and has no use for the tempo: whatever events
// and time information the host hands over, the output stays the same.
void hostEventsAndTime(Context& context)
{
    // plain is the control and hears nothing from the host but audio blocks after set-up; busy
    // gets the same audio plus everything else. Both share one set of buffers, so each output is
    // recorded before the other instance runs.
    const int block = 256;
    Instance plain(context.library);
    Instance busy(context.library);
    for (Instance* instance : {&plain, &busy}) {
        instance->setUp(44100, block);
        setBusyParameters(*instance);
    }
    busy.dispatch(effStartProcess);
    StereoBuffers buffers(block);
    Noise noise(19);
    Signal expected;
    Signal signal;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tempos[] = {120, nan, 1.2e6, -5, 0, 1e300};
    for (int n = 0; n < 24; ++n) {
        buffers.fillNoise(noise, block, 0.5f);
        if (!processChecked(context, plain, buffers, block, true, busyBound, "without events"))
            return;
        append(expected, buffers, block);

        // MIDI at the start, inside, beyond and before the block, a null
        // entry and a SysEx event; the list is gone after the block, as the
        // host frees it.
        auto midi = std::make_unique<VstMidiEvent[]>(4);
        // With blocks of 256 frames these are the first frame, one inside, 2560 (far past the end)
        // and one before the start.
        const VstInt32 offsets[] = {0, 100, 10 * block, -5};
        for (int e = 0; e < 4; ++e) {
            midi[e] = VstMidiEvent{};
            midi[e].type = kVstMidiType;
            midi[e].byteSize = sizeof(VstMidiEvent);
            midi[e].deltaFrames = offsets[e];
            midi[e].midiData[0] = static_cast<char>(0x90);
            midi[e].midiData[1] = 60;
            midi[e].midiData[2] = 100;
        }
        VstEvent sysex{};
        sysex.type = kVstSysExType;
        sysex.byteSize = sizeof(VstEvent);
        const int count = 6;
        // The list holds more pointers than the array declared in VstEvents, so the buffer adds
        // room for six to the size of the struct itself.
        std::vector<char> storage(sizeof(VstEvents) + count * sizeof(VstEvent*));
        VstEvents* events = reinterpret_cast<VstEvents*>(storage.data());
        events->numEvents = count;
        events->reserved = 0;
        VstEvent** entries = events->events;
        for (int e = 0; e < 4; ++e)
            entries[e] = reinterpret_cast<VstEvent*>(&midi[e]);
        entries[4] = nullptr;
        entries[5] = &sysex;
        // Every third block comes without events, so the instance also meets blocks that follow a
        // list already gone.
        if (n % 3 != 2)
            busy.dispatch(effProcessEvents, 0, 0, events);

        // The different periods mix the cases. Block 7, for example, offers time information with
        // a NaN tempo marked valid, while block 5 offers none.
        HostState& host = busy.host();
        host.giveTime = n % 4 != 1;
        host.time.tempo = tempos[n % 6];
        host.time.flags = n % 5 == 0 ? 0 : kVstTempoValid;
        // Happens at blocks 3, 10 and 17 with the values 1, 0 and 1. The output must match the
        // control all the same, so this call may not change the sound.
        if (n % 7 == 3)
            busy.dispatch(effSetBypass, 0, n % 2);
        if (!processChecked(context, busy, buffers, block, true, busyBound, format("with events, block %d", n)))
            return;
        append(signal, buffers, block);
        // Overwriting the list and freeing the events makes a pointer kept by the plug-in lead to
        // garbage, not to data that still looks right.
        std::fill(storage.begin(), storage.end(), '\xdd');
        midi.reset();
    }
    busy.dispatch(effStopProcess);
    // Compared once over all 24 blocks, so a change that shows only some blocks after an event is
    // caught too.
    sameSignal(context, expected, signal, "with events and time information");
}

} // namespace

// Each scenario builds its own instances, buffers and noise and leaves nothing in shared variables
// here, so the entries do not depend on their order. A new scenario has to be added here, as the
// functions are local to this source.
void addAudioScenarios(std::vector<Scenario>& list)
{
    list.push_back({"blocks-longer-than-announced",
                    "blocks of twice the announced size, replacing and accumulating, give what a host announcing "
                    "them would get",
                    0, longerBlocksThanAnnounced});
    list.push_back({"rate-change-without-suspend",
                    "the sample rate changes while running, without a suspend", 0, rateChangeWithoutSuspend});
    list.push_back({"suspend-resume-any-order", "suspend, resume and blocks in orders hosts really use", 0,
                    suspendAndResumeInAnyOrder});
    list.push_back({"process-before-set-up",
                    "blocks of up to 8192 frames before any rate, block size or resume call", 0, processBeforeSetUp});
    list.push_back({"accumulating-adds",
                    "process adds exactly the replacing output to what the outputs held, and nothing in a "
                    "zero-length block",
                    0, accumulatingAddsToOutput});
    list.push_back({"host-events-and-time",
                    "MIDI events inside, beyond and before the block, null and SysEx entries, no time information, "
                    "odd tempos, bypass, start and stop: the output is what it is without them",
                    0, hostEventsAndTime});
}
