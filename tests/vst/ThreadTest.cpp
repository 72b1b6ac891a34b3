// Host requests from several threads never overlap inside the plug-in.
#include "tests/vst/TestPlugin.h"

#include "vst/AEffEditor.h"
#include "vst/MusicPluginVstAdaptor.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Counts parameter changes that happen while the plug-in is processing.
class OverlapCheck : public ValueListener<double> {
public:
    OverlapCheck(const TestPlugin& plugin, std::atomic<int>& overlaps) : plugin(plugin), overlaps(overlaps) {}
    void valueChanged(double) override
    {
        // The plug-in raises inside on entry to process and lowers it on exit, so a non-zero value
        // here means the parameter changed in the middle of a block.
        if (plugin.inside.load() != 0)
            ++overlaps;
    }

private:
    const TestPlugin& plugin;
    std::atomic<int>& overlaps;
};

TEST(AdaptorThreads, AudioParametersProgramsAndEditorAccessAreSerialised)
{
    TestHost host;
    auto owned = std::make_unique<TestPlugin>(false);
    TestPlugin* plugin = owned.get();
    // Otherwise process would append a string to the log for each slice, over thousands of blocks.
    plugin->logging = false;
    std::atomic<int> overlaps{0};
    // Both listeners are in place before the threads start, so none is added while values are
    // changing.
    plugin->level.addListener(std::make_unique<OverlapCheck>(*plugin, overlaps));
    plugin->offset.addListener(std::make_unique<OverlapCheck>(*plugin, overlaps));
    auto* adaptor = new MusicPluginVstAdaptor(TestHost::callback, std::move(owned));
    AEffect* effect = adaptor->getAeffect();
    effect->dispatcher(effect, effSetBlockSize, 0, 64, nullptr, 0);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> in(64, 1.0f), out(64, 0.0f);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {out.data(), out.data()};
        for (int i = 0; i < 2000; ++i) {
            effect->processReplacing(effect, ins, outs, 64);
            effect->process(effect, ins, outs, 64);
        }
        stop = true;
    });
    std::thread host1([&] {
        // Alternates between the two parameters: i = 157 sets index 1 to 0.57. The audio thread
        // decides when this loop ends.
        for (int i = 0; !stop; ++i)
            effect->setParameter(effect, i % 2, static_cast<float>(i % 100) / 100.0f);
    });
    std::thread host2([&] {
        void* data = nullptr;
        for (int i = 0; !stop; ++i) {
            effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0);
            effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0);
        }
    });
    // The editor's way in: the adaptor's lock around its own changes.
    std::thread editor([&] {
        for (int i = 0; !stop; ++i) {
            // setValue goes straight to the parameter, not through the effect's entry points, so
            // the lock has to be taken here; without it the change could land inside a block and
            // be counted.
            MutexLock lock(adaptor->getMutex());
            plugin->offset.setValue((i % 10) / 10.0);
        }
    });
    // All four threads use the effect or the plug-in, so they must have ended before effClose.
    audio.join();
    host1.join();
    host2.join();
    editor.join();
    EXPECT_EQ(overlaps.load(), 0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

TEST(AdaptorThreads, UpdateFlagIsSetFromAnyThreadAndDrawnOnce)
{
    class Editor : public AEffEditor {
    public:
        using AEffEditor::AEffEditor;
        void update() override { ++updates; }
        int updates = 0;
    } editor(nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i)
                editor.postUpdate();
        });
    for (auto& t : threads)
        t.join();
    // The 4000 posts should leave a single pending update: the first idle draws it and the second
    // finds nothing. A total of 1 also shows that postUpdate does not call update itself.
    editor.idle();
    editor.idle();
    EXPECT_EQ(editor.updates, 1);
}

} // namespace
