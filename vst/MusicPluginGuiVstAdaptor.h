// Lets a host-independent MusicPluginGui serve as a VST 2 effect's editor: a
// child window of the host's window (Win32 or X11), painted from a
// PixelImage on the host's idle calls, passing the left button and mouse
// movement to the GUI.
//
// The GUI's parameter changes and its drawing are serialised with the host's
// calls and audio through the effect adaptor's lock. The edits the GUI
// reports are queued while that lock is held and passed to the host
// (begin edit, automate, end edit) after it is released, as a host may call
// back into the plug-in from inside those calls.
#pragma once

#include "gui/MusicPluginGui.h"
#include "gui/PixelImage.h"
#include "vst/AEffEditor.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class MusicPluginVstAdaptor;

class MusicPluginGuiVstAdaptor : public AEffEditor, public MusicPluginGuiCallback {
public:
    // Takes ownership of the GUI and becomes the effect's editor (setEditor,
    // which hands the adaptor to the effect) and the GUI's callback.
    MusicPluginGuiVstAdaptor(std::unique_ptr<MusicPluginGui> gui, MusicPluginVstAdaptor* effect);
    ~MusicPluginGuiVstAdaptor() override;

    // The GUI's size, asked once: top 0, left 0, bottom height, right width.
    bool getRect(ERect** rect) override;
    // parent: an HWND on Windows, an X11 Window id on Linux. Creates the child
    // window and requests a frame; false only when no window system can be
    // reached (Linux without a display).
    bool open(void* parent) override;
    // Destroys the child window if it still exists; the image is kept. A drag
    // in progress is ended first, so that the host hears the end of its edits.
    void close() override;
    // Linux: handles the window's pending events first. Then one frame if
    // one was requested.
    void idle() override;
    // Draws a frame into the image and has the window show it.
    void update() override;

    // Safe from any thread: only sets the update flag, and only while the
    // window is open.
    void requestRedraw() override;
    void beginEdit(int32_t parameterIndex) override;
    void parameterChanged(int32_t parameterIndex, float normalizedValue) override;
    void endEdit(int32_t parameterIndex) override;

    // Mouse input from the window system, in image coordinates. Each takes
    // the effect's lock around the GUI, then tells the host of the edits.
    void onMouseDown(int x, int y);
    void onMouseUp(int x, int y);
    void onMouseMove(int x, int y);

    bool isOpen() const { return windowOpen.load(); }
    const PixelImage& getImage() const { return image; }
    // The platform's window handle (HWND or X11 Window id), 0 while closed.
    uintptr_t getWindowHandle() const;

    struct Platform;

private:
    struct Edit {
        enum class Kind { begin, changed, end } kind;
        int32_t index;
        float value;
    };

    // The GUI's callback and the effect's editor; the constructor's last step.
    void attach();
    void ensureRect();
    // Runs action (a call into the GUI) under the effect's lock, then hands
    // the edits the GUI reported meanwhile to the host, without the lock.
    template <typename Action>
    void withGui(Action action);
    // The GUI's draw into the image, under the effect's lock.
    void drawFrame();
    // Platform part of close and of the destructor: takes no lock and calls
    // neither the GUI nor the host.
    void closeWindow();

    ERect rect{-1, -1, -1, -1};
    std::unique_ptr<MusicPluginGui> gui;
    PixelImage image;
    MusicPluginVstAdaptor* effectAdaptor;
    std::unique_ptr<Platform> platform;
    std::atomic<bool> windowOpen{false};
    bool buttonDown = false;
    // Filled by the GUI under the lock on the user-interface thread.
    std::vector<Edit> pendingEdits;
};
