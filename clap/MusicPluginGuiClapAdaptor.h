// Lets a host-independent MusicPluginGui serve as a CLAP plug-in's editor:
// the gui extension embeds platform/'s editor window in the host's window
// (X11 or Win32), and the timer-support and posix-fd-support extensions serve
// it from the host's main loop: a timer draws the frames asked for, the X
// connection's descriptor brings its events. A Windows host without timer
// support gets a timer of the editor's own window instead. The GUI's edits go to the host
// as gestures and values through the effect adaptor's output events. The
// editor takes the host's scale (set_scale), resizes to any size of its
// 2:1 shape (adjust_size, set_size) and asks the host with request_resize
// when a new scale wants another size while it is open.
//
// Every function is the host's main thread's; a call from another thread or
// before the plug-in's init is refused.
#pragma once

#include "clap/ClapAbi.h"
#include "platform/EditSink.h"
#include "platform/EditorSession.h"
#if defined(_WIN32)
#include "platform/WindowFrameTimer.h"
#endif

#include <memory>

class MusicPluginClapAdaptor;
class MusicPluginGui;

class MusicPluginGuiClapAdaptor : private EditSink {
public:
    // The GUI works on the effect's plug-in, under the effect's lock.
    MusicPluginGuiClapAdaptor(MusicPluginClapAdaptor& effect, std::unique_ptr<MusicPluginGui> gui);
    // Unregisters from the host and closes the window; takes no lock and
    // calls nothing of the GUI.
    ~MusicPluginGuiClapAdaptor();
    MusicPluginGuiClapAdaptor(const MusicPluginGuiClapAdaptor&) = delete;
    MusicPluginGuiClapAdaptor& operator=(const MusicPluginGuiClapAdaptor&) = delete;

    // The plug-in's init: the host's extensions may be looked up now.
    void hostReady();
    // clap.gui, clap.timer-support and (X11) clap.posix-fd-support; null
    // for any other id.
    const void* getExtension(const char* id) const;

    struct Calls;

private:
    bool isApiSupported(const char* api, bool isFloating) const;
    bool create(const char* api, bool isFloating);
    void destroy();
    bool setParent(const clap_window& window);
    void onTimer(clap_id id);
    void onFd(int fd);
    // The window's events, then a frame if one was asked for and it shows.
    void serve();
    void unregister();

    void beginEdit(int32_t parameterIndex) override;
    void performEdit(int32_t parameterIndex, float normalizedValue) override;
    void endEdit(int32_t parameterIndex) override;
    void requestResize(int width, int height) override;

    MusicPluginClapAdaptor& effect;
    std::unique_ptr<MusicPluginGui> gui;
    EditorSession session;
    const clap_host_gui* hostGui = nullptr;
    const clap_host_timer_support* hostTimers = nullptr;
    const clap_host_posix_fd_support* hostFds = nullptr;
    bool created = false;
    bool hidden = false;
    clap_id timer = CLAP_INVALID_ID;
#if defined(_WIN32)
    WindowFrameTimer windowTimer;
#endif
    int fd = -1;
};
