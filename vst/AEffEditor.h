// Base of a VST 2 effect's editor: the host reaches it through the effect's
// dispatcher (get rectangle, open, close, idle, keys, knob mode).
#pragma once

#include "vst/VstAbi.h"

#include <atomic>

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Hands out the editor's extent; false when there is none.
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    // parent: the host's window (an HWND on Windows, an X11 Window id on Linux).
    virtual bool open(void* parent)
    {
        systemWindow = parent;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }

    // Called regularly on the host's user-interface thread: one update per
    // posted request, however many arrived since the last call.
    virtual void idle()
    {
        if (updateFlag.exchange(false))
            update();
    }
    virtual void update() {}
    // Safe from any thread: only sets the flag that the next idle reads.
    virtual void postUpdate() { updateFlag.store(true); }

    virtual bool onKeyDown(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool setKnobMode(int32_t /*mode*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }

    AudioEffect* getEffect() const { return effect; }
    void* getSystemWindow() const { return systemWindow; }
    virtual bool isUpdatePending() const { return updateFlag.load(); }
    // effVendorSpecific reaching the editor; 0: not understood.
    virtual VstIntPtr vendorSpecific(VstInt32 /*index*/, VstIntPtr /*value*/, void* /*ptr*/, float /*opt*/) { return 0; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
    std::atomic<bool> updateFlag{false};
};
