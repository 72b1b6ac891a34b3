// Lets a host-independent MusicPluginGui serve as a VST 2 effect's editor: a
// child window of the host's window (Win32 or X11), painted from a
// PixelImage on the host's idle calls, passing the left button and mouse
// movement to the GUI. The window, the frames and the mouse are the
// EditorSession's; this class maps the VST 2 editor calls onto it and the
// GUI's edits onto begin edit, automate and end edit.
//
// The GUI works on the live plug-in under the effect adaptor's lock, which a
// frame holds only while the GUI copies its snapshot. The edits reach the
// host after the lock is released, as a host may call back into the plug-in
// from inside those calls.
#pragma once

#include "gui/MusicPluginGui.h"
#include "platform/EditSink.h"
#include "platform/EditorSession.h"
#include "vst/AEffEditor.h"

#include <cstdint>
#include <memory>

class MusicPluginVstAdaptor;

class MusicPluginGuiVstAdaptor : public AEffEditor, private EditSink {
public:
    // Takes ownership of the GUI and becomes the effect's editor (setEditor,
    // which hands the adaptor to the effect).
    MusicPluginGuiVstAdaptor(std::unique_ptr<MusicPluginGui> gui, MusicPluginVstAdaptor* effect);
    // Runs under the effect's lock (the effect adaptor deletes its editor
    // so); the window goes, the GUI is not called.
    ~MusicPluginGuiVstAdaptor() override;

    // The editor's current size: top 0, left 0, bottom height, right width.
    bool getRect(ERect** rect) override;
    // parent: an HWND on Windows, an X11 Window id on Linux. Creates the child
    // window and requests a frame; false when no window could be made (Linux
    // without a display, a parent that does not exist). A host that can do
    // "sizeWindow" gets a corner handle above 512 x 256, and a new scale or a
    // drag of the handle asks it for the size with audioMasterSizeWindow.
    bool open(void* parent) override;
    // Ends a drag in progress, so that the host hears the end of its edits,
    // and destroys the child window if it still exists; the image is kept.
    void close() override;
    // The window's pending events (Linux), then one frame if one was
    // requested.
    void idle() override;
    // One frame now.
    void update() override;
    // Safe from any thread: asks for a frame, only while the window is open.
    void postUpdate() override;
    bool isUpdatePending() const override;

    // Test hook for measurements, through the host interface: answers
    // effVendorSpecific with index lockHoldQuery and a pointer to an
    // EditorSession::LockHold, which receives the lock's hold times of the
    // frames since the last query.
    static constexpr VstInt32 lockHoldQuery = 0x42764C6B; // 'BvLk'
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    bool isOpen() const { return session.isOpen(); }
    EditorSession& getSession() { return session; }
    const PixelImage& getImage() const { return session.getImage(); }
    // The platform's window handle (HWND or X11 Window id), 0 while closed.
    uintptr_t getWindowHandle() const { return session.windowHandle(); }

private:
    void beginEdit(int32_t parameterIndex) override;
    void performEdit(int32_t parameterIndex, float normalizedValue) override;
    void endEdit(int32_t parameterIndex) override;
    void requestResize(int width, int height) override;
    void ensureRect();

    ERect rect{-1, -1, -1, -1};
    // Asked of the host at each open.
    bool hostCanSizeWindow = false;
    std::unique_ptr<MusicPluginGui> gui;
    MusicPluginVstAdaptor* effectAdaptor;
    EditorSession session;
};
