/*
 * Tests a VST adaptor that wraps a plugin and presents it as an AEffect record. The fixture builds
 * a plugin, gives it to an adaptor and keeps plain pointers to both. Tests then act as the host
 * through the record's entry points, or call the adaptor directly for things the record does not
 * offer, and check the plugin's values, its log of slices and MIDI events, or the calls the host
 * recorded. Closing the effect ends the life of adaptor and plugin, so a test that needs a
 * differently built plugin closes first and then creates again.
 */
#include "tests/vst/TestPlugin.h"

#include "framework/PresetText.h"
#include "vst/AEffEditor.h"
#include "vst/MusicPluginVstAdaptor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// Drives an adaptor the way a host does: through the record only.
class AdaptorTest : public ::testing::Test {
protected:
    // Does not close an earlier adaptor: a test that calls this again must dispatch effClose
    // first, or the old one leaks. The plugin, adaptor and effect pointers are then replaced
    // together.
    void create(bool wantsMidi = false, int32_t numInputs = 2, const std::string& product = "Test product",
                const std::string& effectName = "Test effect")
    {
        auto owned = std::make_unique<TestPlugin>(wantsMidi, numInputs, product, effectName);
        // The pointer is taken before the move below, which leaves the unique_ptr empty.
        plugin = owned.get();
        adaptor = new MusicPluginVstAdaptor(TestHost::callback, std::move(owned));
        effect = adaptor->getAeffect();
    }
    void SetUp() override { create(); }
    // Closes whatever adaptor the test left open. A test that closes without creating a new one
    // has to set effect to null, or this would call through a record that is gone.
    void TearDown() override
    {
        if (effect) {
            EXPECT_EQ(dispatch(effClose), 1);
        }
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    std::string text(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0)
    {
        // The buffer holds no zero beforehand, so the string ends only where the opcode wrote one.
        // An expected empty text therefore also proves that the terminator was written.
        char buffer[256];
        std::memset(buffer, 'x', sizeof buffer);
        dispatch(opcode, index, value, buffer);
        return buffer;
    }
    // Index 1 asks for the current program, index 0 for the whole bank. The reported size counts
    // the closing zero, so it is one more than strlen; the returned string is a copy without that
    // zero and does not depend on the adaptor's buffer.
    std::string chunk(bool isPreset)
    {
        void* data = nullptr;
        const VstIntPtr size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
        EXPECT_GT(size, 0);
        EXPECT_EQ(static_cast<size_t>(size), std::strlen(static_cast<char*>(data)) + 1);
        return std::string(static_cast<char*>(data));
    }
    // Passes the text with a closing zero that the size includes. The bytes live only until this
    // returns, so the adaptor must have finished with them by then. The answer is 0 for good and
    // bad chunks alike, so tests have to look at the plugin's state to see whether one was taken.
    VstIntPtr setChunk(const std::string& text, bool isPreset)
    {
        std::vector<char> bytes(text.begin(), text.end());
        bytes.push_back(0);
        return dispatch(effSetChunk, isPreset ? 1 : 0, static_cast<VstIntPtr>(bytes.size()), bytes.data());
    }

    // Two-channel blocks with input 1 and outputs preset to 10.
    struct Block {
        explicit Block(int frames) : in(2, std::vector<float>(frames, 1.0f)), out(2, std::vector<float>(frames, 10.0f))
        {
            // The pointers refer to this object's own vectors. Copying a Block would leave the
            // copy pointing at the original's samples, so it is passed by reference.
            for (int c = 0; c < 2; ++c) {
                inPointers[c] = in[c].data();
                outPointers[c] = out[c].data();
            }
        }
        std::vector<std::vector<float>> in, out;
        float* inPointers[2];
        float* outPointers[2];
    };
    void run(Block& block, bool replacing)
    {
        // The log gives slice starts relative to the block, so the plugin needs the address of the
        // block's first sample before the call.
        plugin->blockStart = block.inPointers[0];
        auto entry = replacing ? effect->processReplacing : effect->process;
        entry(effect, block.inPointers, block.outPointers, static_cast<VstInt32>(block.out[0].size()));
    }

    TestHost host;
    // Owned by the adaptor; dangles from effClose until the next create().
    TestPlugin* plugin = nullptr;
    MusicPluginVstAdaptor* adaptor = nullptr;
    // Null tells TearDown that nothing is left to close.
    AEffect* effect = nullptr;
};

TEST_F(AdaptorTest, AnnouncesThePluginAndTheLayerDefaults)
{
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, vstFourCharacters('T', 's', 't', '1'));
    EXPECT_EQ(effect->numParams, 2);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->flags, effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_EQ(effect->version, 1);
    EXPECT_FLOAT_EQ(effect->ioRatio, 1.0f);
    EXPECT_EQ(effect->object, adaptor);
    EXPECT_EQ(effect->processDoubleReplacing, nullptr);

    EXPECT_EQ(dispatch(effIdentify), vstFourCharacters('N', 'v', 'E', 'f'));
    EXPECT_EQ(dispatch(effGetVstVersion), 2300);
    EXPECT_EQ(dispatch(effCanBeAutomated, 1), 1);
    EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategUnknown);
    EXPECT_EQ(dispatch(effGetVendorVersion), 0);
    // With no editor set, both editor requests answer 0, as does the unknown opcode below.
    EXPECT_EQ(dispatch(effEditGetRect), 0);
    EXPECT_EQ(dispatch(effEditOpen), 0);
    EXPECT_EQ(dispatch(9999), 0);

    EXPECT_EQ(text(effGetEffectName), "Test effect");
    EXPECT_EQ(text(effGetVendorString), "Test vendor");
    EXPECT_EQ(text(effGetProductString), "Test product");
}

TEST_F(AdaptorTest, CanDoAnswersByMidiWish)
{
    // The match is exact: another letter case or one extra character gives 0. Time info is
    // accepted whether or not the plugin wants MIDI, while the two event texts depend on it.
    struct Case {
        const char* text;
        VstIntPtr withoutMidi, withMidi;
    } cases[] = {{"receiveVstTimeInfo", 1, 1},
                 {"receiveVstEvents", 0, 1},
                 {"receiveVstMidiEvent", 0, 1},
                 {"receivevsttimeinfo", 0, 0},
                 {"receiveVstTimeInfoX", 0, 0},
                 {"sendVstEvents", 0, 0},
                 {"", 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(dispatch(effCanDo, 0, 0, const_cast<char*>(c.text)), c.withoutMidi) << c.text;
    dispatch(effClose);
    create(true);
    for (const Case& c : cases)
        EXPECT_EQ(dispatch(effCanDo, 0, 0, const_cast<char*>(c.text)), c.withMidi) << c.text;
    EXPECT_EQ(dispatch(effCanDo), 0) << "null text";
}

TEST_F(AdaptorTest, IdentityTextsAreCutAndProductFallsBackToTheEffectName)
{
    const std::string longName(40, 'n');
    dispatch(effClose);
    // Zero inputs is what makes the plugin count as a synth, and the empty product text triggers
    // the fallback to the effect name.
    create(false, 0, "", longName);
    EXPECT_EQ(effect->flags & effFlagsIsSynth, effFlagsIsSynth);
    EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategSynth);

    // Cut at 31 characters with byte 31 zero, and nothing past the buffer.
    for (VstInt32 op : {effGetEffectName, effGetProductString}) {
        char buffer[80];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(dispatch(op, 0, 0, buffer), 1);
        EXPECT_EQ(std::string(buffer), longName.substr(0, 31)) << op;
        EXPECT_EQ(buffer[32], 'x') << "wrote past the 32-byte buffer";
    }
    dispatch(effClose);
    // The fallback above came out at 31 characters because the effect name's limit applied. A
    // product text of its own has a larger limit, so 70 characters are cut to 63.
    create(false, 2, std::string(70, 'p'));
    EXPECT_EQ(text(effGetProductString), std::string(63, 'p'));
}

TEST_F(AdaptorTest, ParametersByIndexAndOutsideTheRange)
{
    // The host's value runs from 0 to 1 and the level from 0 to 10, so 0.5 becomes 5.
    effect->setParameter(effect, 0, 0.5f);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 5.0);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.5f);
    EXPECT_EQ(text(effGetParamName, 0), "Level");
    EXPECT_EQ(text(effGetParamDisplay, 0), plugin->level.getDisplayString().substr(0, 8));

    // With two parameters, 2 is the first index past the end. Setting there is ignored, and
    // reading gives 0 or an empty text.
    for (VstInt32 index : {-1, 2, std::numeric_limits<VstInt32>::max()}) {
        effect->setParameter(effect, index, 0.25f);
        EXPECT_EQ(effect->getParameter(effect, index), 0.0f);
        EXPECT_EQ(text(effGetParamName, index), "");
        EXPECT_EQ(text(effGetParamLabel, index), "");
        EXPECT_EQ(text(effGetParamDisplay, index), "");
    }
    // Values outside 0 to 1 and NaN are dropped, not clamped: clamping 1.5 would have moved the
    // level to 10, and it stays at 5.
    for (float bad : {-0.1f, 1.5f, std::nanf("")})
        effect->setParameter(effect, 0, bad);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 5.0);

    // Null buffers from the host are not written to.
    for (VstInt32 op : {effGetParamName, effGetParamLabel, effGetParamDisplay, effGetProgramName, effSetProgramName,
                        effGetEffectName, effGetVendorString, effGetProductString, effGetProgramNameIndexed,
                        effGetChunk, effSetChunk, effProcessEvents, effString2Parameter})
        EXPECT_EQ(dispatch(op, 0, 0, nullptr), 0) << op;
}

TEST_F(AdaptorTest, MidiSlicesTheBlockAtEachEvent)
{
    dispatch(effClose);
    create(true);
    // Switching the plugin on is the moment the adaptor asks the host for MIDI, and it does so for
    // a plugin that wants it.
    dispatch(effMainsChanged, 0, 1);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().opcode, audioMasterWantMidi);
    EXPECT_EQ(host.calls.back().value, 1);

    // The block is cut where an event falls, and the event goes out before the slice that starts
    // there. With offsets 0, 10, 10 and 40 in 64 frames the slices are 10, 30 and 24 long, and no
    // empty slice is logged before offset 0 or between the two events at 10. In the second case 5
    // and -3 come after the position has reached 20, so they go out there, in list order.
    struct Case {
        const char* name;
        std::vector<VstInt32> offsets;
        std::vector<std::string> log;
    } cases[] = {
        {"two at one offset",
         {0, 10, 10, 40},
         {"midi 0", "slice 0 10", "midi 1", "midi 2", "slice 10 30", "midi 3", "slice 40 24"}},
        {"unordered and negative offsets go at once", {20, 5, -3}, {"slice 0 20", "midi 0", "midi 1", "midi 2", "slice 20 44"}},
        {"beyond the block after its last sample", {63, 64, 1000}, {"slice 0 63", "midi 0", "slice 63 1", "midi 1", "midi 2"}},
        {"no events", {}, {"slice 0 64"}},
    };
    for (const Case& c : cases) {
        std::vector<VstMidiEvent> midi(c.offsets.size());
        // VstEvents ends in a short array of pointers that is meant to run on past its declared
        // length. The storage has room for the header and one pointer per event, and is a valid
        // record even with no events.
        std::vector<char> storage(sizeof(VstEvents) + c.offsets.size() * sizeof(VstEvent*));
        auto* events = reinterpret_cast<VstEvents*>(storage.data());
        events->numEvents = static_cast<VstInt32>(c.offsets.size());
        for (size_t i = 0; i < midi.size(); ++i) {
            midi[i] = VstMidiEvent{};
            midi[i].type = kVstMidiType;
            midi[i].byteSize = sizeof(VstMidiEvent);
            midi[i].deltaFrames = c.offsets[i];
            midi[i].midiData[0] = static_cast<char>(0x90);
            // Numbers the event, so that the log shows the order of delivery.
            midi[i].midiData[1] = static_cast<char>(i);
            events->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        }
        EXPECT_EQ(dispatch(effProcessEvents, 0, 0, events), 1);
        Block block(64);
        plugin->log.clear();
        run(block, true);
        EXPECT_EQ(plugin->log, c.log) << c.name;
        // The list was consumed: the next block is whole.
        plugin->log.clear();
        run(block, true);
        EXPECT_EQ(plugin->log, std::vector<std::string>{"slice 0 64"}) << c.name;
    }
}

TEST_F(AdaptorTest, EventsThatAreNotMidiAndPluginsWithoutMidiWish)
{
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.deltaFrames = 10;
    VstEvent sysex{};
    sysex.type = kVstSysExType;
    sysex.deltaFrames = 5;
    // Laid out like VstEvents but with three slots, so it can be passed in its place. It mixes a
    // sysex event, a null pointer and a note.
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[3];
    } list{3, 0, {&sysex, nullptr, reinterpret_cast<VstEvent*>(&note)}};

    Block block(32);
    dispatch(effProcessEvents, 0, 0, &list);
    plugin->log.clear();
    run(block, false);
    EXPECT_EQ(plugin->log, std::vector<std::string>{"slice 0 32"}) << "no MIDI wish: one whole block";

    dispatch(effClose);
    // The new plugin starts with an empty log, so no clear is needed. Only the note at 10 cuts the
    // block; the sysex event at 5 leaves no trace, and the null entry is skipped.
    create(true);
    dispatch(effProcessEvents, 0, 0, &list);
    run(block, true);
    EXPECT_EQ(plugin->log, (std::vector<std::string>{"slice 0 10", "midi 0", "slice 10 22"}));
}

TEST_F(AdaptorTest, AccumulatingAddsAndReplacingReplaces)
{
    effect->setParameter(effect, 0, 0.2f); // level 2
    effect->setParameter(effect, 1, 0.5f); // offset 0.5
    dispatch(effSetBlockSize, 0, 64);
    Block accumulated(64), replaced(64);
    run(accumulated, false);
    run(replaced, true);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 64; ++k) {
            // The plugin's output is input times level plus offset: 1 * 2 + 0.5 = 2.5.
            // Accumulating adds that to the 10 already in the buffer.
            ASSERT_FLOAT_EQ(accumulated.out[c][k], 10.0f + 2.5f);
            ASSERT_FLOAT_EQ(replaced.out[c][k], 2.5f);
        }
}

TEST_F(AdaptorTest, AccumulatingBeyondTheScratchRoomGoesInPieces)
{
    // Before any setBlockSize (the default room is 1024), after a small one,
    // and after replacing it with another.
    struct Case {
        // A 0 here means that no block size is sent. The rows build on each other, since the room
        // set by one row stays for the next: the last row sends -5 and still gets pieces of 7, so
        // 8 frames split into 7 and 1.
        VstIntPtr blockSize;
        int frames;
        std::vector<std::string> log;
    } cases[] = {
        {0, 1500, {"slice 0 1024", "slice 1024 476"}},
        {16, 40, {"slice 0 16", "slice 16 16", "slice 32 8"}},
        {7, 7, {"slice 0 7"}},
        {-5, 8, {"slice 0 7", "slice 7 1"}}, // ignored: the room stays 7
    };
    for (const Case& c : cases) {
        if (c.blockSize)
            dispatch(effSetBlockSize, 0, c.blockSize);
        Block block(c.frames);
        plugin->log.clear();
        run(block, false);
        EXPECT_EQ(plugin->log, c.log) << c.blockSize;
        // Checks each sample, so a piece added at the wrong place or twice would show. At the
        // default settings the plugin passes the input 1 through, giving 10 + 1.
        for (int k = 0; k < c.frames; ++k)
            ASSERT_FLOAT_EQ(block.out[1][k], 11.0f) << k;
    }
    EXPECT_EQ(adaptor->getBlockSize(), 7);
}

TEST_F(AdaptorTest, EmptyBlocksAndMissingBuffersLeaveAudioAlone)
{
    dispatch(effClose);
    create(true);
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.deltaFrames = 3;
    VstEvents list{1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};

    Block block(8);
    // With no frames to render, the waiting event is still delivered, by the first of the two
    // calls. The second finds the list used up, which is why the log has one entry and not two.
    // The smallest integer is included because negating it would overflow.
    for (VstInt32 frames : {0, -1, std::numeric_limits<VstInt32>::min()}) {
        dispatch(effProcessEvents, 0, 0, &list);
        plugin->log.clear();
        effect->process(effect, block.inPointers, block.outPointers, frames);
        effect->processReplacing(effect, block.inPointers, block.outPointers, frames);
        EXPECT_EQ(plugin->log, std::vector<std::string>{"midi 0"}) << frames;
    }
    // One missing channel is enough to skip the whole call: the first output is present and still
    // keeps its 10.
    float* halfMissing[2] = {block.outPointers[0], nullptr};
    plugin->log.clear();
    effect->processReplacing(effect, nullptr, block.outPointers, 8);
    effect->processReplacing(effect, block.inPointers, nullptr, 8);
    effect->process(effect, block.inPointers, halfMissing, 8);
    EXPECT_TRUE(plugin->log.empty());
    EXPECT_FLOAT_EQ(block.out[0][0], 10.0f);
}

TEST_F(AdaptorTest, ErrorsInsideThePluginStayInside)
{
    // The calls below have no checks of their own on the audio. An exception that got out of the
    // adaptor would end the test body and fail the test.
    plugin->throwing = true;
    Block block(8);
    run(block, true);
    run(block, false);
    EXPECT_EQ(dispatch(effMainsChanged, 0, 0), 0);
    plugin->throwing = false;
    // The lock was released on the way out.
    effect->setParameter(effect, 0, 0.3f);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.3f);
}

TEST_F(AdaptorTest, SampleRatesThePluginCannotTakeAreIgnored)
{
    // Sets a good rate first, so that an ignored one can be told from one that was taken.
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    const float bad[] = {0.0f, 0.5f, -44100.0f, 2e6f, std::nanf(""), std::numeric_limits<float>::infinity()};
    for (float rate : bad) {
        dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        // The combined request is handled in two halves: the block size 256 is taken even though
        // the rate beside it is refused, as the check after the loop shows.
        dispatch(effSetBlockSizeAndSampleRate, 0, 256, nullptr, rate);
        EXPECT_DOUBLE_EQ(plugin->getSampleRate().getValue(), 48000.0) << rate;
        EXPECT_FLOAT_EQ(adaptor->getSampleRate(), 48000.0f) << rate;
    }
    EXPECT_EQ(adaptor->getBlockSize(), 256);
    // The ends of the accepted range, 1 and 1000000, are themselves valid.
    for (float rate : {1.0f, 1e6f}) {
        dispatch(effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_DOUBLE_EQ(plugin->getSampleRate().getValue(), rate);
    }
}

TEST_F(AdaptorTest, TempoComesFromTheHostsTimeRecord)
{
    // Rows run in order on one plugin, so an ignored tempo shows as the value left by the row
    // before. Finite tempos are clamped to 0 to 1000000 (1200000 becomes 1000000, -5 becomes 0),
    // while NaN, a missing flag or a missing record leave 140 in place.
    struct Case {
        bool give;
        VstInt32 flags;
        double tempo;
        double expected;
    } cases[] = {
        {true, kVstTempoValid, 120.0, 120.0},
        {true, kVstTempoValid | kVstPpqPosValid, 1200000.0, 1000000.0},
        {true, kVstTempoValid, -5.0, 0.0},
        {true, kVstTempoValid, 140.0, 140.0},
        {true, kVstPpqPosValid, 90.0, 140.0}, // no tempo flag: unchanged
        {true, kVstTempoValid, std::nan(""), 140.0},
        {false, kVstTempoValid, 90.0, 140.0}, // no record at all
    };
    Block block(4);
    for (const Case& c : cases) {
        host.giveTime = c.give;
        host.time.flags = c.flags;
        host.time.tempo = c.tempo;
        // The tempo is fetched during processing, so a block has to run before the plugin can show
        // the new value.
        run(block, true);
        EXPECT_DOUBLE_EQ(plugin->getTempo().getValue(), c.expected) << c.tempo;
    }
}

TEST_F(AdaptorTest, AHostCallingBackFromTheTempoQueryFindsTheLockItsOwn)
{
    // Some hosts answer the time query with calls of their own on the same
    // thread; the lock is held then, and must let them in on every system.
    float level = -1.0f;
    // Runs inside the process call on the audio thread. The level is written there and read by the
    // test only after the join, so it needs no atomic.
    host.onGetTime = [&](AEffect* e) {
        e->setParameter(e, 1, 0.5f);
        level = e->getParameter(e, 1);
    };
    std::atomic<bool> finished{false};
    std::thread audio([&] {
        Block block(4);
        run(block, true);
        finished = true;
    });
    // Waits at most 500 * 10 ms, about five seconds, so that a deadlock becomes a failure and not
    // a hanging test run.
    for (int i = 0; i < 500 && !finished; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!finished) {
        ADD_FAILURE() << "a call back into the plug-in from the tempo query deadlocks";
        // A stuck thread can't be joined, and destroying a joinable std::thread would terminate
        // the program. Leaving at once, without destructors, avoids both after the failure is
        // recorded.
        std::_Exit(1);
    }
    audio.join();
    EXPECT_EQ(level, 0.5f);
}

TEST_F(AdaptorTest, ProgramsSwitchStoreAndCopy)
{
    // A bank of three programs, the host still counting the one announced.
    ASSERT_EQ(setChunk(bankToText({{"One", {{"level", "1"}}}, {"Two", {{"level", "2"}}}, {"Three", {}}}), false), 0);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 1.0);

    // Goes to the adaptor directly, because the host's request is limited to the one program it
    // was told of.
    adaptor->setProgram(1);
    EXPECT_EQ(dispatch(effGetProgram), 1);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 2.0);
    effect->setParameter(effect, 0, 0.7f);
    adaptor->setProgram(0);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 1.0);
    adaptor->setProgram(1);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 7.0) << "edits are stored on a switch";

    // Outside numbers change nothing. The host may select only the one
    // program it was told of; an intptr value must not wrap into range.
    const VstIntPtr wrapping = sizeof(VstIntPtr) > 4 ? static_cast<VstIntPtr>((int64_t{1} << 32) + 1) : 5;
    for (VstIntPtr program : {VstIntPtr{-1}, VstIntPtr{1}, VstIntPtr{3}, wrapping})
        dispatch(effSetProgram, 0, program);
    for (VstInt32 program : {-1, 3, std::numeric_limits<VstInt32>::min()}) {
        adaptor->setProgram(program);
        EXPECT_EQ(dispatch(effGetProgram), 1);
        EXPECT_EQ(dispatch(effCopyProgram, program), 0);
        EXPECT_EQ(dispatch(effGetProgramNameIndexed, program), 0);
        EXPECT_EQ(text(effGetProgramNameIndexed, program), "");
    }

    // copyProgram takes the program as stored, not the live edits.
    effect->setParameter(effect, 0, 0.9f);
    EXPECT_EQ(dispatch(effCopyProgram, 2), 1);
    EXPECT_EQ(text(effGetProgramNameIndexed, 2), "Two");
    // Program 1 was stored with level 7 when it was last left, and the live level is now 9. The
    // copy took the 7, so switching to program 2 brings 7 back.
    adaptor->setProgram(2);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 7.0);

    // Names: stored whole, handed out cut at 24.
    const std::string longName = "A program name longer than twenty-four";
    dispatch(effSetProgramName, 0, 0, const_cast<char*>(longName.c_str()));
    // The name went to the current program, number 2; program 0 keeps its own, as the last check
    // shows.
    EXPECT_EQ(plugin->getPresets()[2].name, longName);
    EXPECT_EQ(text(effGetProgramName), longName.substr(0, 24));
    EXPECT_EQ(text(effGetProgramNameIndexed, 2), longName.substr(0, 24));
    EXPECT_EQ(text(effGetProgramNameIndexed, 0), "One");
}

TEST_F(AdaptorTest, ReselectingTheCurrentProgramRoundsRealsToSixDigits)
{
    plugin->level.setValue(1.23456789);
    // Selecting a program first stores the live values as text and then reads them back, even when
    // it is the current one. The text holds six significant digits, so 1.23456789 returns as
    // 1.23457.
    adaptor->setProgram(0);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 1.23457);
}

TEST_F(AdaptorTest, ChunksRoundTripAndBadOnesChangeNothing)
{
    effect->setParameter(effect, 0, 0.4f);
    const std::string preset = chunk(true);
    const std::string bank = chunk(false);
    // Asking for a chunk stores the live edits in the current program first, so the plugin's
    // presets already match the text here.
    EXPECT_EQ(preset, presetToText(plugin->getPresets()[0]));
    EXPECT_EQ(bank, bankToText(plugin->getPresets()));
    EXPECT_NE(preset, bank);

    // Moves the level to 7.5, so that the 4 below can only come from the chunk.
    effect->setParameter(effect, 0, 0.75f);
    EXPECT_EQ(setChunk(preset, true), 0);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 4.0);

    effect->setParameter(effect, 0, 0.75f);
    const std::string before = chunk(false);
    // Covers text that is no bank, a null pointer with a size, and a null pointer without one. The
    // answer is 0 in each case, so the level and the bank text afterwards are the real check.
    EXPECT_EQ(setChunk("no bank here", false), 0);
    EXPECT_EQ(dispatch(effSetChunk, 0, 100, nullptr), 0);
    EXPECT_EQ(dispatch(effSetChunk, 1, 0, nullptr), 0);
    EXPECT_EQ(dispatch(effSetChunk, 1, 100, nullptr), 0);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 7.5);
    EXPECT_EQ(chunk(false), before);

    EXPECT_EQ(setChunk(bank, false), 0);
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 4.0);
    EXPECT_EQ(chunk(false), bank);
}

TEST_F(AdaptorTest, ChunkIsReadWithinItsSize)
{
    effect->setParameter(effect, 0, 0.3f);
    const std::string preset = chunk(true);
    // Moves the level to 9, so that only a chunk that was really read can bring back 3.
    effect->setParameter(effect, 0, 0.9f);
    // Exactly the text's bytes: reading one more would leave the allocation
    // (AddressSanitizer shows it).
    std::unique_ptr<char[]> bytes(new char[preset.size()]);
    std::memcpy(bytes.get(), preset.data(), preset.size());
    dispatch(effSetChunk, 1, static_cast<VstIntPtr>(preset.size()), bytes.get());
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 3.0);

    // Followed by bytes that would set the level to 8 if the reader went on
    // past the size it was given.
    const std::string beyond = preset + "\nParameterList\n\tlevel\n\t\t8";
    dispatch(effSetChunk, 1, static_cast<VstIntPtr>(preset.size()), const_cast<char*>(beyond.c_str()));
    EXPECT_DOUBLE_EQ(plugin->level.getValue(), 3.0);
}

TEST_F(AdaptorTest, ChunkBytesStayUntilTheNextGetChunk)
{
    // A host may write the chunk to its project only after other requests
    // and audio.
    for (bool isPreset : {true, false}) {
        void* data = nullptr;
        const VstIntPtr size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data);
        ASSERT_GT(size, 0);
        const std::string copy(static_cast<char*>(data), static_cast<size_t>(size));
        // Changes a value that the chunk contains, and reselecting the program below stores it. A
        // buffer rebuilt or reused by one of these requests would then no longer match the copy.
        effect->setParameter(effect, 0, 0.6f);
        char text[64];
        dispatch(effGetParamDisplay, 0, 0, text);
        dispatch(effGetProgramName, 0, 0, text);
        dispatch(effSetProgram, 0, 0);
        Block block(16);
        run(block, true);
        EXPECT_EQ(std::string(static_cast<char*>(data), static_cast<size_t>(size)), copy) << isPreset;
    }
}

class CountingEditor : public AEffEditor {
public:
    // The count lives outside the editor, because it is read after the editor has been deleted.
    explicit CountingEditor(AudioEffect* effect, int* destroyed) : AEffEditor(effect), destroyed(destroyed) {}
    ~CountingEditor() override { ++*destroyed; }
    bool getRect(ERect** rect) override
    {
        *rect = &extent;
        return true;
    }
    void update() override { ++updates; }
    // In the order top, left, bottom, right: 256 high and 512 wide. It is a member because getRect
    // hands out its address, which must stay valid after the call.
    ERect extent{0, 0, 256, 512};
    int updates = 0;
    int* destroyed;
};

TEST_F(AdaptorTest, EditorIsOwnedFlaggedAndToldOfProgramChanges)
{
    int destroyed = 0;
    // Created with plain new because the adaptor takes ownership and deletes it on effClose.
    auto* editor = new CountingEditor(adaptor, &destroyed);
    adaptor->setEditor(editor);
    adaptor->setEditor(editor); // the same editor again changes nothing
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(effect->flags & effFlagsHasEditor);

    ERect* rect = nullptr;
    EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 512);

    dispatch(effEditIdle);
    EXPECT_EQ(editor->updates, 0);
    // Both the program change and the chunk only mark the editor as due for an update. The first
    // idle call carries it out and clears the mark, so the second does nothing.
    dispatch(effSetProgram, 0, 0);
    setChunk(chunk(true), true);
    dispatch(effEditIdle);
    dispatch(effEditIdle);
    EXPECT_EQ(editor->updates, 1) << "two requests before one idle: one update";

    // Closes within the test, since the count must be checked after the deletion and is a local
    // the editor's destructor writes to. Clearing effect keeps TearDown from closing again.
    dispatch(effClose);
    effect = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST_F(AdaptorTest, EditNotificationsReachTheHostOnly)
{
    // Drops the calls made while the adaptor was created, so that the indexes below start at the
    // edit.
    host.calls.clear();
    adaptor->beginEdit(1);
    adaptor->automate(1, 0.25f);
    adaptor->endEdit(1);
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0].opcode, audioMasterBeginEdit);
    EXPECT_EQ(host.calls[1].opcode, audioMasterAutomate);
    EXPECT_EQ(host.calls[1].index, 1);
    EXPECT_FLOAT_EQ(host.calls[1].opt, 0.25f);
    EXPECT_EQ(host.calls[2].opcode, audioMasterEndEdit);
    EXPECT_EQ(host.calls[2].index, 1);
    // Automate only reports a change to the host: the 0.25 does not reach the plugin's own
    // parameter, which stays at its default.
    EXPECT_DOUBLE_EQ(plugin->offset.getValue(), 0.0);
}

} // namespace
