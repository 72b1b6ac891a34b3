// One plug-in instance put together as the entry point does, but in-process,
// with a GUI that counts its calls and a host callback that records the
// editor's notifications.
#pragma once

#include "equaliser/Borvane.h"
#include "gui/BorvaneGui.h"
#include "gui/MusicPluginGui.h"
#include "vst/MusicPluginGuiVstAdaptor.h"
#include "vst/MusicPluginVstAdaptor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Forwards to the equaliser's GUI and counts draws and size requests.
class CountingGui : public MusicPluginGui {
public:
    explicit CountingGui(Borvane& plugin) : inner(plugin) {}

    void setCallback(MusicPluginGuiCallback* callback) override { inner.setCallback(callback); }
    void getSize(int& width, int& height) const override
    {
        ++sizeRequests;
        inner.getSize(width, height);
    }
    void takeSnapshot() override { inner.takeSnapshot(); }
    void draw(PixelImage& image) override
    {
        ++draws;
        inner.draw(image);
    }
    void mouseDown(int x, int y) override { inner.mouseDown(x, y); }
    void mouseUp(int x, int y) override { inner.mouseUp(x, y); }
    void mouseMove(int x, int y) override { inner.mouseMove(x, y); }
    void constrainSize(int& width, int& height) const override { inner.constrainSize(width, height); }
    void setSize(int width, int height) override { inner.setSize(width, height); }
    void setHostCanResize(bool canResize) override { inner.setHostCanResize(canResize); }
    void mouseWheel(int x, int y, int notches, uint64_t milliseconds) override
    {
        inner.mouseWheel(x, y, notches, milliseconds);
    }
    void setModifiers(uint32_t modifiers) override { inner.setModifiers(modifiers); }
    void mouseLeave() override { inner.mouseLeave(); }
    void idle(uint64_t milliseconds) override { inner.idle(milliseconds); }

    mutable std::atomic<int> sizeRequests{0};
    std::atomic<int> draws{0};

private:
    BorvaneGui inner;
};

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float value;
};

// What the host heard. onAutomate runs inside audioMasterAutomate, as a host
// that answers with calls of its own.
struct HostRecord {
    std::mutex mutex;
    std::vector<HostCall> calls;
    std::function<void(AEffect*, VstInt32, float)> onAutomate;

    std::vector<HostCall> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

// Instances on several threads at once share it: the last one's record.
inline std::atomic<HostRecord*>& currentHostRecord()
{
    static std::atomic<HostRecord*> record{nullptr};
    return record;
}

inline VstIntPtr VSTCALLBACK recordingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                                           float opt)
{
    if (opcode == audioMasterVersion)
        return 2300;
    HostRecord* record = currentHostRecord();
    if (!record || (opcode != audioMasterBeginEdit && opcode != audioMasterAutomate && opcode != audioMasterEndEdit))
        return 0;
    {
        std::lock_guard<std::mutex> lock(record->mutex);
        record->calls.push_back({opcode, index, opt});
    }
    if (opcode == audioMasterAutomate && record->onAutomate)
        record->onAutomate(effect, index, opt);
    return 0;
}

struct EditorInstance {
    explicit EditorInstance(HostRecord& record)
    {
        currentHostRecord() = &record;
        auto owned = std::make_unique<Borvane>();
        plugin = owned.get();
        auto countingGui = std::make_unique<CountingGui>(*owned);
        gui = countingGui.get();
        effect = new MusicPluginVstAdaptor(recordingHost, std::move(owned));
        editor = new MusicPluginGuiVstAdaptor(std::move(countingGui), effect);
    }
    ~EditorInstance()
    {
        delete effect; // may already be gone: a test may close the instance itself
        currentHostRecord() = nullptr;
    }
    EditorInstance(const EditorInstance&) = delete;
    EditorInstance& operator=(const EditorInstance&) = delete;

    AEffect* record() const { return effect->getAeffect(); }

    Borvane* plugin;
    CountingGui* gui;
    MusicPluginVstAdaptor* effect;
    MusicPluginGuiVstAdaptor* editor; // owned by effect
};
