// The editor while the host processes audio and automates from other
// threads: drags and frames on the user-interface thread, all serialised by
// the effect's lock. Run under ThreadSanitizer; checks that no change is
// lost and that the last request still gets its frame.
#include "tests/editor/EditorInstance.h"
#include "tests/editor/EditorMirror.h"
#include "tests/editor/X11Parent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Automated by the host thread: the master gain and band E's switches and
// type, none of which moves a handle, so the editor's drags land as in a
// replay without them.
constexpr VstInt32 automated[] = {0, 28, 29, 30};

uint32_t nextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

} // namespace

TEST(EditorThreads, DragsAndFramesWhileAudioAndAutomationRun)
{
    X11Parent parent;
    if (!parent.available())
        GTEST_SKIP() << "no X display";
    HostRecord host;
    EditorInstance instance(host);
    MusicPluginVstAdaptor& effect = *instance.effect;
    MusicPluginGuiVstAdaptor& editor = *instance.editor;
    effect.setSampleRate(44100.0f);
    effect.setBlockSize(256);
    effect.resume();
    ASSERT_TRUE(editor.open(parent.handle()));

    std::atomic<bool> running{true};
    std::thread audio([&] {
        std::vector<float> left(256, 0.25f), right(256, -0.25f), outLeft(256), outRight(256);
        float* inputs[] = {left.data(), right.data()};
        float* outputs[] = {outLeft.data(), outRight.data()};
        // A block every few hundred microseconds, as a host's audio thread
        // leaves the lock to others between blocks.
        while (running.load()) {
            effect.processReplacing(inputs, outputs, 256);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::vector<float> lastAutomated(std::size(automated), -1.0f);
    std::thread automation([&] {
        uint32_t random = 7;
        for (int n = 0; running.load(); ++n) {
            const size_t which = static_cast<size_t>(n) % std::size(automated);
            const float value = static_cast<float>(nextRandom(random) % 1000) / 999.0f;
            effect.setParameter(automated[which], value);
            lastAutomated[which] = value;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });

    // The same drags in-process, to know where they must end.
    EditorMirror mirror;
    uint32_t random = 11;
    int x = 268;
    int y = 127;
    const int drags = 40;
    for (int d = 0; d < drags; ++d) {
        editor.getSession().mouseDown(x, y);
        mirror.mouseDown(x, y);
        for (int step = 0; step < 5; ++step) {
            x = 20 + static_cast<int>(nextRandom(random) % 470);
            y = 20 + static_cast<int>(nextRandom(random) % 140);
            editor.getSession().mouseMove(x, y);
            mirror.mouseMove(x, y);
            editor.idle();
        }
        editor.getSession().mouseUp(x, y);
        mirror.mouseUp(x, y);
        editor.idle();
    }
    running.store(false);
    audio.join();
    automation.join();

    for (size_t i = 0; i < std::size(automated); ++i) {
        // What the parameter makes of the host's last value (switches and
        // lists round it to their steps).
        mirror.setParameter(automated[i], lastAutomated[i]);
        EXPECT_EQ(effect.getParameter(automated[i]), mirror.getParameter(automated[i])) << "parameter " << automated[i];
    }
    for (VstInt32 i = 1; i <= 6; ++i)
        EXPECT_EQ(effect.getParameter(i), mirror.getParameter(i)) << "band A, parameter " << i;

    int begins = 0, automates = 0, ends = 0;
    for (const HostCall& c : host.snapshot()) {
        begins += c.opcode == audioMasterBeginEdit;
        automates += c.opcode == audioMasterAutomate;
        ends += c.opcode == audioMasterEndEdit;
    }
    EXPECT_EQ(begins, 2 * drags);
    EXPECT_EQ(ends, 2 * drags);
    EXPECT_GT(automates, drags);

    // A request from another thread after everything settled still gets
    // its frame at the next idle, and only one.
    editor.idle();
    const int before = instance.gui->draws.load();
    std::thread([&] { effect.setParameter(0, 0.5f); }).join();
    editor.idle();
    editor.idle();
    EXPECT_EQ(instance.gui->draws.load(), before + 1);
    editor.close();
}

TEST(EditorThreads, EditorsOnTwoThreadsLeaveTheHostsErrorHandlerInPlace)
{
    if (!X11Parent().available())
        GTEST_SKIP() << "no X display";
    // Each editor traps the X errors of its own connection around its
    // requests, with a process-wide handler that both install and remove.
    X11Parent::installTestErrorHandler();
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([t] {
            X11Parent parent;
            HostRecord host;
            EditorInstance instance(host);
            MusicPluginGuiVstAdaptor& editor = *instance.editor;
            for (int round = 0; round < 5; ++round) {
                if (!editor.open(parent.handle()))
                    return;
                for (int i = 0; i < 40; ++i) {
                    instance.effect->setParameter(1 + t, 0.02f * static_cast<float>(i));
                    editor.idle();
                }
                editor.close();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(X11Parent::restoreErrorHandler());
}
