// One open-able editor for any plug-in format: a MusicPluginGui, the image it
// draws into, the EditorWindow showing it, and the GUI's edits on their way
// to the host. A format's editor class owns one and forwards to it.
//
//   EditorSession session(gui, &lock, sink); // lock: null for a UI-side mirror
//   session.open(parentHandle);              // in the host's window
//   session.idle();                          // from the host's idle or timer
//   session.close();
//
// A host with a run loop (VST 3, CLAP on X11) watches connectionFd and calls
// handlePendingEvents when it is readable, and drawIfRequested from its timer.
//
// Per frame the session holds the lock only while the GUI copies its snapshot
// (takeSnapshot); drawing and showing run without it. Mouse input runs the
// GUI under the lock, then hands the edits the GUI reported to the sink
// without it. Once open, neither frames nor mouse events allocate; a new size
// allocates its image once.
//
// Size: the GUI's, which starts from the scale (the host's when it gave one,
// else the window system's) and follows resize. A new scale, and the GUI's
// own resize handle, ask the host through the sink's requestResize.
//
// The lock is the one that serialises the plug-in the GUI works on with its
// other users (for the live plug-in: the audio thread and the host's calls).
// A GUI working on a mirror that only the editor's thread touches needs none.
//
// Threads: everything but requestRedraw and isRedrawPending on the host's
// user-interface thread; those two from any thread.
#pragma once

#include "gui/MusicPluginGui.h"
#include "gui/PixelImage.h"
#include "platform/EditorWindow.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class EditSink;
class Mutex;

class EditorSession : private MusicPluginGuiCallback, private EditorWindowEvents {
public:
    // Becomes the GUI's callback. gui, lock and sink must outlive the session.
    EditorSession(MusicPluginGui& gui, Mutex* lock, EditSink& sink);
    // Destroys the window if open; takes no lock and calls neither the GUI
    // nor the sink, so a format may destroy it under the plug-in's lock.
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // The GUI's size, first chosen for the scale when asked.
    int getWidth();
    int getHeight();
    // The size the GUI would take for a request (pure).
    void constrainSize(int& width, int& height);
    // The host gives the editor width x height: the GUI takes the nearest
    // size it can (given back), the image and window follow, and a frame is
    // requested.
    void resize(int& width, int& height);
    // The host's scale (1 for 96 dots per inch), which wins over the window
    // system's; 0 for none. A new scale resizes the editor.
    void setHostScale(double scale);
    // The scale in use: the host's, else the window system's.
    double getScale();
    // Whether the host follows the sink's requestResize, so that the GUI may
    // offer a resize handle.
    void setHostCanResize(bool canResize);

    // A child window of parent (X11 Window id or HWND); a frame is requested.
    // An open window is closed first. False when no window could be made.
    bool open(uintptr_t parent, const char* windowClassName = EditorWindow::defaultClassName);
    // Ends a drag in progress (the sink hears the end of its edits), then
    // destroys the window; the image is kept.
    void close();
    bool isOpen() const { return windowOpen.load(); }

    // Any thread: asks for a frame at the next idle; ignored while closed.
    void requestRedraw() override;
    bool isRedrawPending() const { return redrawPending.load(); }

    // handlePendingEvents, then drawIfRequested. Never blocks.
    void idle();
    // The window's queued events (X11); mouse input reaches the GUI here.
    void handlePendingEvents();
    // One frame when one was requested since the last.
    void drawIfRequested();
    // One frame now: the snapshot under the lock, draw and show without it.
    void drawFrame();

    // Mouse input in image coordinates, as the window passes it; also for
    // hosts and tests that drive the editor themselves.
    void mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseMove(int x, int y) override;
    void mouseWheel(int x, int y, int notches) override;
    void modifiersChanged(uint32_t modifiers) override;
    void mouseLeave() override;

    // X11: the window's connection, for a host's run loop; -1 otherwise.
    int connectionFd() const;
    // X11 Window id or HWND; 0 while closed.
    uintptr_t windowHandle() const;
    const PixelImage& getImage() const { return *image; }

    // How long frames, and mouse events that edit (a drag), held the lock
    // since the last call, for measurements.
    struct LockHold {
        uint64_t frames = 0;
        uint64_t totalNanoseconds = 0;
        uint64_t longestNanoseconds = 0;
        uint64_t edits = 0;
        uint64_t editTotalNanoseconds = 0;
        uint64_t editLongestNanoseconds = 0;
    };
    LockHold takeLockHold();

private:
    struct Edit {
        enum class Kind { begin, perform, end } kind;
        int32_t index;
        float value;
    };

    void beginEdit(int32_t parameterIndex) override;
    void parameterChanged(int32_t parameterIndex, float normalizedValue) override;
    void endEdit(int32_t parameterIndex) override;
    void requestResize(int width, int height) override;

    // From the window.
    void windowResized(int width, int height) override;
    void scaleChanged() override;

    // Runs action (a call into the GUI) under held (the lock, or null for
    // calls that touch no plug-in state), then hands the edits and the
    // resize request reported meanwhile to the sink without it.
    template <typename Action>
    void withGui(Mutex* held, Action action);
    void chooseSize();
    // The GUI takes width x height, constrained; true when its size changed.
    bool setGuiSize(int width, int height);
    void adoptGuiSize();
    void deliver(std::vector<Edit>& edits);
    void destroyWindow();

    MusicPluginGui& gui;
    Mutex* lock;
    EditSink& sink;
    // The host's scale (0 for none) and the scale last applied; the window
    // system's is read afresh whenever a size is chosen from it.
    double hostScale = 0.0;
    double appliedScale = 0.0;
    // A resize the GUI asked for, until it is handed to the sink.
    int requestedWidth = 0;
    int requestedHeight = 0;
    // The GUI's size at the session's start, which scale 1 gives, and its
    // size now, asked again after each change.
    int baseWidth = 0;
    int baseHeight = 0;
    int width = 0;
    int height = 0;
    // Replaced whole on a resize, so that the window never shows freed
    // pixels when a new image cannot be had.
    std::unique_ptr<PixelImage> image;
    std::unique_ptr<EditorWindow> window;
    uintptr_t parent = 0;
    std::atomic<bool> windowOpen{false};
    std::atomic<bool> redrawPending{false};
    bool buttonDown = false;
    // Inside the window's own event handling: a close from there (a host
    // answering an edit) destroys the window once that returns.
    bool handlingEvents = false;
    bool closeAfterEvents = false;
    // Filled by the GUI under the lock; swapped with delivering, both keeping
    // their capacity. A sink that re-enters the session while its edits are
    // being delivered gets a vector of its own.
    std::vector<Edit> pendingEdits;
    std::vector<Edit> deliveringEdits;
    bool delivering = false;
    // Read by takeLockHold from whichever thread asks.
    struct HoldCount {
        std::atomic<uint64_t> count{0};
        std::atomic<uint64_t> total{0};
        std::atomic<uint64_t> longest{0};
        void add(uint64_t nanoseconds);
    };
    // The lock, when there is one, held for its lifetime and counted.
    class TimedHold;
    HoldCount frameHold;
    HoldCount editHold;
};
