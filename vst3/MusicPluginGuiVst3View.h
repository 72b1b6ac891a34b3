// The editor as a VST 3 plug view: the adaptor's EditorSession shown in a
// child of the host's window (an X11 Window id on Linux, an HWND on
// Windows). On Linux the host's run loop serves the window's X connection
// (a descriptor handler) and asks for frames (a 16 ms timer); on Windows the
// host's message loop delivers the window's messages and a window timer.
//
// The view takes the host's content scale, accepts any size of the
// editor's 2:1 shape (checkSizeConstraint, onSize) and, when a new scale
// wants another size while attached, asks the frame with resizeView.
//
// Everything runs on the host's user-interface thread and holds no lock but
// the mirror's, and that only while the GUI copies its snapshot or handles
// the mouse.
#pragma once

#include "vst3/Vst3Abi.h"

#if defined(_WIN32)
#include "platform/WindowFrameTimer.h"
#endif

#include <atomic>

class EditorSession;
class MusicPluginVst3Adaptor;

class MusicPluginGuiVst3View final : public vst3::IPlugView, public vst3::IPlugViewContentScaleSupport
#if !defined(_WIN32)
    , public vst3::IEventHandler, public vst3::ITimerHandler
#endif
{
public:
    // Keeps the adaptor alive for as long as the view lives.
    MusicPluginGuiVst3View(MusicPluginVst3Adaptor& adaptor, EditorSession& session);
    MusicPluginGuiVst3View(const MusicPluginGuiVst3View&) = delete;
    MusicPluginGuiVst3View& operator=(const MusicPluginGuiVst3View&) = delete;

    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override;
    vst3::uint32 PLUGIN_API release() override;

    vst3::tresult PLUGIN_API isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult PLUGIN_API attached(void* parent, vst3::FIDString type) override;
    vst3::tresult PLUGIN_API removed() override;
    vst3::tresult PLUGIN_API onWheel(float distance) override;
    vst3::tresult PLUGIN_API onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult PLUGIN_API onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult PLUGIN_API getSize(vst3::ViewRect* size) override;
    vst3::tresult PLUGIN_API onSize(vst3::ViewRect* newSize) override;
    vst3::tresult PLUGIN_API onFocus(vst3::TBool state) override;
    vst3::tresult PLUGIN_API setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult PLUGIN_API canResize() override;
    vst3::tresult PLUGIN_API checkSizeConstraint(vst3::ViewRect* rect) override;
    vst3::tresult PLUGIN_API setContentScaleFactor(float factor) override;

    // The editor would like width x height: the frame is asked, and the
    // host's onSize (inside resizeView) resizes it.
    void requestResize(int width, int height);

#if !defined(_WIN32)
    void PLUGIN_API onFDIsSet(int fd) override;
    void PLUGIN_API onTimer() override;
#endif

private:
    ~MusicPluginGuiVst3View();
    void detach();
    vst3::ViewRect currentSize();

    std::atomic<vst3::uint32> references{1};
    MusicPluginVst3Adaptor& adaptor;
    EditorSession& session;
    vst3::IPlugFrame* frame = nullptr;
    bool isAttached = false;
#if defined(_WIN32)
    // Asks for frames, on the child window.
    WindowFrameTimer frameTimer;
#else
    vst3::IRunLoop* runLoop = nullptr;
#endif
};
