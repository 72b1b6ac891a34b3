// The instance core: stored state read from a host's stream, the one
// restore policy, and the entry guard.
#include "equaliser/Borvane.h"
#include "framework/PresetText.h"
#include "framework/StateHeader.h"
#include "instance/EditPath.h"
#include "instance/EntryGuard.h"
#include "instance/PluginInstance.h"
#include "instance/RealtimeScope.h"
#include "instance/StoredState.h"
#include "tests/realtime/RealtimeCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// One program named Loud with a master gain of 2, and no newline at the end, so a test can add
// further programs by appending text that begins with a newline.
const std::string bankText =
    "presetList\n\tPreset\n\t\tName\n\t\t\tLoud\n\t\tParameterList\n\t\t\tmasterGain\n\t\t\t\t2";

// The header announces exactly the size of the text that follows, so the cases below can damage
// one part of a state that is otherwise well formed.
std::string stored(const std::string& text)
{
    const auto header = StateHeader::make(static_cast<uint32_t>(text.size()));
    return std::string(header.data(), header.size()) + text;
}

// A host's stream over bytes, handing out at most `piece` bytes per read,
// none past failAt, where it fails (negative).
struct Stream {
    std::string bytes;
    size_t piece = SIZE_MAX;
    size_t failAt = SIZE_MAX;
    size_t position = 0;

    StoredState::Read read()
    {
        // The lambda works on this object, so position still tells after the read how many bytes
        // were taken.
        return StoredState::read([this](char* target, size_t size) -> int64_t {
            // Checked before the subtraction below, which would otherwise wrap around once
            // position had passed failAt. At the end of the bytes the result is 0, not a failure.
            if (position >= failAt)
                return -1;
            // With failAt at 20 and pieces of 7, a long request gets 7, 7 and then 6 bytes, and
            // the next call fails.
            const size_t n = std::min({size, piece, bytes.size() - position, failAt - position});
            std::copy_n(bytes.data() + position, n, target);
            position += n;
            return static_cast<int64_t>(n);
        });
    }
};

} // namespace

TEST(StoredState, GivesOneAnswerPerCase)
{
    std::string foreign = stored(bankText);
    foreign[0] = 'X';
    std::string oversized = stored(bankText);
    oversized[11] = 0x7F;
    struct Case {
        const char* name;
        std::string bytes;
        size_t failAt;
        StoredState::Outcome outcome;
    } cases[] = {
        {"empty", "", SIZE_MAX, StoredState::Outcome::empty},
        {"a failing stream", stored(bankText), 0, StoredState::Outcome::refused},
        {"inside the header", stored(bankText).substr(0, 5), SIZE_MAX, StoredState::Outcome::refused},
        {"inside the text", stored(bankText).substr(0, 20), SIZE_MAX, StoredState::Outcome::refused},
        {"failing inside the text", stored(bankText), 20, StoredState::Outcome::refused},
        {"foreign magic", foreign, SIZE_MAX, StoredState::Outcome::refused},
        {"oversized", oversized, SIZE_MAX, StoredState::Outcome::refused},
        {"a program text", stored("Name\n\tLoud"), SIZE_MAX, StoredState::Outcome::refused},
        {"a bank", stored(bankText), SIZE_MAX, StoredState::Outcome::bank},
    };
    for (const Case& c : cases) {
        // The outcome must not depend on how the host cuts up its stream: everything asked for at
        // once, single bytes, or sevens that need not line up with the header's end.
        for (size_t piece : {SIZE_MAX, size_t{1}, size_t{7}}) {
            // A fresh stream for each run, since position moves on as it is read. The values
            // follow the order of the members, and position keeps its 0.
            Stream stream{c.bytes, piece, c.failAt};
            EXPECT_EQ(stream.read().outcome, c.outcome) << c.name << ", pieces of " << piece;
        }
    }
}

TEST(StoredState, ReadsItsOwnBytesOnlyAndWritesWhatItReads)
{
    std::string written;
    ASSERT_TRUE(StoredState::write(bankText, [&](const char* bytes, size_t size) {
        written.append(bytes, size);
        return static_cast<int64_t>(size);
    }));
    EXPECT_EQ(written, stored(bankText));
    // A stream that takes a few bytes a write gets the same bytes.
    std::string inPieces;
    ASSERT_TRUE(StoredState::write(bankText, [&](const char* bytes, size_t size) {
        // Taking three bytes at most forces the writer to go on from the returned count. Resending
        // a whole block or skipping its rest would show in the comparison.
        const size_t put = std::min<size_t>(size, 3);
        inPieces.append(bytes, put);
        return static_cast<int64_t>(put);
    }));
    EXPECT_EQ(inPieces, written);
    // A host may keep its own data behind the state. The reader must stop at the announced length
    // even though the stream could give more.
    Stream stream{written + "the host's own data", 3};
    const StoredState::Read read = stream.read();
    ASSERT_EQ(read.outcome, StoredState::Outcome::bank);
    EXPECT_EQ(stream.position, written.size());
    ASSERT_EQ(read.bank.size(), 1u);
    EXPECT_EQ(read.bank[0].name, "Loud");
    EXPECT_FALSE(StoredState::write(bankText, [](const char*, size_t) { return int64_t{-1}; }));
    // A sink that takes nothing counts as a failure just as a negative answer does; trying again
    // without an end would hang the host.
    EXPECT_FALSE(StoredState::write(bankText, [](const char*, size_t) { return int64_t{0}; }));
}

TEST(PluginInstance, RestoresBanksAsTheVst2FormDoes)
{
    // The instance takes ownership of the equaliser; the plugin reference below is borrowed from
    // it and is valid only while the instance lives.
    PluginInstance instance(std::make_unique<Borvane>());
    MusicPlugin& plugin = instance.getPlugin();
    // Taken before anything is restored, as the yardstick for restoreDefaults at the end.
    const std::string fresh = instance.captureBank();

    // A text without a bank is no bank.
    EXPECT_FALSE(PluginInstance::parseBank(""));
    EXPECT_FALSE(PluginInstance::parseBank("Name\n\tLoud"));

    // A longer bank grows the bank; a shorter one is padded with "Default".
    const std::string longer = bankText + "\n\tPreset\n\t\tName\n\t\t\tB\n\tPreset\n\t\tName\n\t\t\tC";
    instance.restoreBank(*PluginInstance::parseBank(longer));
    ASSERT_EQ(plugin.getPresets().size(), 3u);
    EXPECT_EQ(plugin.getParameters().get(0)->getValueString(), "2");
    // The text holds one program, but the bank already has three, so two are padded. The second
    // argument makes index 2 the current program.
    instance.restoreBank(*PluginInstance::parseBank("presetList\n\tPreset\n\t\tName\n\t\t\tOnly"), 2);
    ASSERT_EQ(plugin.getPresets().size(), 3u);
    EXPECT_EQ(plugin.getPresets()[0].name, "Only");
    EXPECT_EQ(plugin.getPresets()[1].name, "Default");
    EXPECT_EQ(plugin.getPresets()[2].name, "Default");
    EXPECT_TRUE(plugin.getPresets()[1].values.empty());
    // The current program, a padded one, is loaded: every default.
    EXPECT_EQ(plugin.getParameters().get(0)->getValueString(), "1");

    instance.restoreDefaults();
    // Equal text means the whole bank is back as it was, the number of programs included, and not
    // just the current values.
    EXPECT_EQ(instance.captureBank(), fresh);
}

// Each format has one permitted way to build a path: live on the instance for VST 2 and CLAP,
// mirrored for VST 3 and LV2. Asking for the other one throws, so a wrong pairing cannot go
// unnoticed.
TEST(EditPath, EditsApplyUnderTheLockInVst2AndClapAndGoThroughTheHostElsewhere)
{
    PluginInstance instance(std::make_unique<Borvane>());
    Borvane mirror;
    Mutex mirrorLock;
    for (EditorFormat format : {EditorFormat::vst2, EditorFormat::clap}) {
        const EditPath path = EditPath::live(format, instance);
        // Addresses are compared, because an equal copy would not do: an edit has to reach the
        // very object that the instance's mutex guards.
        EXPECT_EQ(&path.plugin(), &instance.getPlugin());
        EXPECT_EQ(path.lock(), &instance.getMutex());
        EXPECT_THROW(EditPath::mirrored(format, mirror, &mirrorLock), std::logic_error);
    }
    for (EditorFormat format : {EditorFormat::vst3, EditorFormat::lv2}) {
        const EditPath path = EditPath::mirrored(format, mirror, &mirrorLock);
        EXPECT_EQ(path.route(), EditPath::Route::throughHost);
        EXPECT_EQ(&path.plugin(), &mirror);
        EXPECT_THROW(EditPath::live(format, instance), std::logic_error);
    }
}

TEST(EntryGuard, AnswersOutsideItsStagesAndContainsFailures)
{
    using Stage = EntryGuard::Stage;
    EntryGuard guard;
    const auto throwing = []() -> int { throw std::runtime_error("no"); };
    // The first argument is the fallback answer: the exception stays inside the call and the
    // caller receives 7.
    EXPECT_EQ(EntryGuard::call(7, throwing), 7);
    // A new guard is in the created stage, which is not in this set, so the answer is the fallback
    // 7 and not the function's 1.
    EXPECT_EQ(guard.callIn(Stage::active | Stage::processing, 7, [] { return 1; }), 7);
    EXPECT_TRUE(guard.step(Stage::created, Stage::initialised));
    // The same step fails a second time because the guard is no longer in created. The failed step
    // leaves it in initialised, as the next call shows.
    EXPECT_FALSE(guard.step(Stage::created, Stage::initialised));
    EXPECT_EQ(guard.callIn(EntryGuard::Stages::from(Stage::initialised), 7, [] { return 1; }), 1);
    EXPECT_FALSE(guard.in(EntryGuard::Stages::from(Stage::active)));
    // Unlike step, enter names no stage to come from; here it goes from initialised straight to
    // processing.
    guard.enter(Stage::processing);
    EXPECT_TRUE(guard.in(EntryGuard::Stages::from(Stage::active)));
    // The stage is allowed this time, so the 7 comes from the exception being caught.
    EXPECT_EQ(guard.callIn(Stage::processing, 7, throwing), 7);
}

#if defined(BORVANE_REALTIME_CHECKS)
TEST(RealtimeScope, CountsAllocationsAndReleasesInsideAndLockWaits)
{
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // (The sanitizers keep their own operator new: no count under them.)
    RealtimeCheck::takeAllocations();
    RealtimeCheck::takeReleases();
    // Calls of the operator itself, which no compiler may leave out. A
    // release inside counts wherever the memory came from; a null one frees
    // nothing.
    ::operator delete(::operator new(16));
    // Allocated before the scope and released within it, to show that the place of the release
    // decides, not that of the allocation.
    void* fromOutside = ::operator new(16);
    {
        const RealtimeScope scope;
        // Nesting must not count anything twice, nor end the outer scope's counting.
        const RealtimeScope nested;
        ::operator delete(::operator new(16));
        ::operator delete(fromOutside);
        ::operator delete(nullptr);
    }
    ::operator delete(::operator new(16));
    EXPECT_EQ(RealtimeCheck::takeAllocations(), 1);
    // The two are the block allocated inside and the one from outside; the null release and the
    // pairs outside the scope add nothing.
    EXPECT_EQ(RealtimeCheck::takeReleases(), 2);
#endif

    Mutex mutex;
    { const AudioLock free(mutex); }
    EXPECT_EQ(RealtimeCheck::takeLockWaits(), 0);
    // Held by another thread until the audio side has counted its wait.
    std::atomic<bool> held{false};
    std::thread other([&] {
        mutex.lock();
        held = true;
        // The lock is freed only once a wait has been counted, so AudioLock has to count before it
        // blocks. Counting afterwards would leave both threads waiting for each other.
        while (RealtimeCheck::lockWaits() == 0)
            std::this_thread::yield();
        mutex.unlock();
    });
    // Without this the main thread could take the mutex first and there would be no wait to count.
    while (!held)
        std::this_thread::yield();
    { const AudioLock waiting(mutex); }
    other.join();
    EXPECT_EQ(RealtimeCheck::takeLockWaits(), 1);
}
#endif
