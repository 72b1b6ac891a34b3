/*
 * Translates the host's plug view calls into calls on the EditorSession and keeps the view's
 * reference count. attached opens the session in the host's window and then starts the source of
 * frames; detach takes both down again and serves removal, re-attachment and destruction alike.
 * Size calls convert between the host's rectangles and the session's width and height.
 * requestResize goes the other way and asks the host's frame, which must have been given through
 * setFrame.
 */
#include "vst3/MusicPluginGuiVst3View.h"

#include "instance/EntryGuard.h"
#include "platform/EditorSession.h"
#include "vst3/MusicPluginVst3Adaptor.h"

#include <cstring>

using namespace vst3;

namespace {

// 1000 / 16 gives about 62 frames a second at best.
constexpr unsigned frameMilliseconds = 16;

#if defined(_WIN32)
constexpr const char* platformType = kPlatformTypeHWND;
#else
constexpr const char* platformType = kPlatformTypeX11EmbedWindowID;
#endif

} // namespace

MusicPluginGuiVst3View::MusicPluginGuiVst3View(MusicPluginVst3Adaptor& adaptor, EditorSession& session)
    : adaptor(adaptor), session(session)
{
    adaptor.addRef();
}

MusicPluginGuiVst3View::~MusicPluginGuiVst3View()
{
    // The order matters: the session is closed and the frame let go while the adaptor is surely
    // alive. viewClosed has to come before release, since giving up the last reference may destroy
    // the adaptor.
    detach();
    if (frame)
        frame->release();
    adaptor.viewClosed();
    adaptor.release();
}

tresult PLUGIN_API MusicPluginGuiVst3View::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    // Each cast selects the base whose method table the caller expects, as the bases lie at
    // different addresses. FUnknown goes through IPlugView, because several bases lead to it and
    // it should give the same pointer every time.
    if (FUnknown_iid.matches(iid) || IPlugView_iid.matches(iid))
        *obj = static_cast<IPlugView*>(this);
    else if (IPlugViewContentScaleSupport_iid.matches(iid))
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
#if !defined(_WIN32)
    else if (IEventHandler_iid.matches(iid))
        *obj = static_cast<IEventHandler*>(this);
    else if (ITimerHandler_iid.matches(iid))
        *obj = static_cast<ITimerHandler*>(this);
#endif
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API MusicPluginGuiVst3View::addRef()
{
    return ++references;
}

uint32 PLUGIN_API MusicPluginGuiVst3View::release()
{
    // The count is copied first, because no member may be read once the object has deleted itself.
    const uint32 left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API MusicPluginGuiVst3View::isPlatformTypeSupported(FIDString type)
{
    return type && std::strcmp(type, platformType) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API MusicPluginGuiVst3View::attached(void* parent, FIDString type)
{
    if (!parent || isPlatformTypeSupported(type) != kResultTrue)
        return kInvalidArgument;
    try {
        // A host may attach again without calling removed, so an earlier attachment is ended
        // first.
        detach();
#if defined(_WIN32)
        if (!session.open(reinterpret_cast<uintptr_t>(parent)))
            return kResultFalse;
        // The timer needs the child window, which exists only after open. The callback captures
        // nothing and gets the session as its context.
        frameTimer.start(session.windowHandle(), frameMilliseconds,
                         [](void* context) { static_cast<EditorSession*>(context)->idle(); }, &session);
#else
        // Without the host's run loop nothing would ever serve the window.
        void* loop = nullptr;
        // A successful queryInterface hands over a reference to the run loop, which detach or the
        // failure path below gives back.
        if (!frame || frame->queryInterface(IRunLoop_iid.data(), &loop) != kResultOk || !loop)
            return kResultFalse;
        runLoop = static_cast<IRunLoop*>(loop);
        if (!session.open(reinterpret_cast<uintptr_t>(parent))) {
            // Nothing is registered yet, so the loop is only released. Clearing the pointer keeps
            // a later detach from unregistering or releasing it again.
            runLoop->release();
            runLoop = nullptr;
            return kResultFalse;
        }
        // Registration follows open because the descriptor belongs to the session's connection.
        // Both handlers are this object, and detach must remove them before the view goes.
        runLoop->registerEventHandler(this, session.connectionFd());
        runLoop->registerTimer(this, frameMilliseconds);
#endif
        isAttached = true;
        return kResultOk;
    } catch (...) {
        detach();
        return kInternalError;
    }
}

void MusicPluginGuiVst3View::detach()
{
#if defined(_WIN32)
    // Timers and handlers stop before the session closes, so that no tick or event reaches a
    // closed session.
    frameTimer.stop();
#else
    if (runLoop) {
        runLoop->unregisterEventHandler(this);
        runLoop->unregisterTimer(this);
        runLoop->release();
        runLoop = nullptr;
    }
#endif
    // The flag and the cleared runLoop make repeated calls harmless: after removed, the
    // destructor's detach does not close the session twice.
    if (isAttached)
        session.close();
    isAttached = false;
}

tresult PLUGIN_API MusicPluginGuiVst3View::removed()
{
    detach();
    return kResultOk;
}

tresult PLUGIN_API MusicPluginGuiVst3View::onWheel(float)
{
    // kResultFalse tells the host that the view did not use the event; the two key methods answer
    // likewise.
    return kResultFalse;
}

tresult PLUGIN_API MusicPluginGuiVst3View::onKeyDown(char16, int16, int16)
{
    return kResultFalse;
}

tresult PLUGIN_API MusicPluginGuiVst3View::onKeyUp(char16, int16, int16)
{
    return kResultFalse;
}

ViewRect MusicPluginGuiVst3View::currentSize()
{
    return ViewRect{0, 0, session.getWidth(), session.getHeight()};
}

tresult PLUGIN_API MusicPluginGuiVst3View::getSize(ViewRect* size)
{
    if (!size)
        return kInvalidArgument;
    return EntryGuard::call(kInternalError, [&] {
        *size = currentSize();
        return kResultOk;
    });
}

// The largest size of the editor's shape within the frame; a larger frame
// shows black around it.
tresult PLUGIN_API MusicPluginGuiVst3View::onSize(ViewRect* newSize)
{
    if (!newSize)
        return kInvalidArgument;
    return EntryGuard::call(kInternalError, [&] {
        // Only the extent counts, not the position: left 100 and right 900 give a width of 800.
        int width = newSize->right - newSize->left;
        int height = newSize->bottom - newSize->top;
        session.resize(width, height);
        return kResultOk;
    });
}

tresult PLUGIN_API MusicPluginGuiVst3View::onFocus(TBool)
{
    return kResultOk;
}

tresult PLUGIN_API MusicPluginGuiVst3View::setFrame(IPlugFrame* newFrame)
{
    // The new frame is referenced before the old one is released, so setting the same frame again
    // cannot drop its last reference. Null simply lets go of the frame.
    if (newFrame)
        newFrame->addRef();
    if (frame)
        frame->release();
    frame = newFrame;
    return kResultOk;
}

tresult PLUGIN_API MusicPluginGuiVst3View::canResize()
{
    return kResultTrue;
}

tresult PLUGIN_API MusicPluginGuiVst3View::checkSizeConstraint(ViewRect* rect)
{
    if (!rect)
        return kInvalidArgument;
    return EntryGuard::call(kInternalError, [&] {
        int width = rect->right - rect->left;
        int height = rect->bottom - rect->top;
        // constrainSize adjusts both values in place. The top left corner stays where the host put
        // it: with left 10 and a width adjusted to 800, right becomes 810.
        session.constrainSize(width, height);
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return kResultTrue;
    });
}

tresult PLUGIN_API MusicPluginGuiVst3View::setContentScaleFactor(float factor)
{
    // The negated test refuses NaN as well as zero and negative factors.
    if (!(factor > 0.0f))
        return kInvalidArgument;
    return EntryGuard::call(kInternalError, [&] {
        session.setHostScale(factor);
        return kResultTrue;
    });
}

void MusicPluginGuiVst3View::requestResize(int width, int height)
{
    // Without a frame there is nobody to ask, and before attachment there is no window to resize,
    // so the request is dropped.
    if (!frame || !isAttached)
        return;
    ViewRect wanted{0, 0, width, height};
    // Hosts call onSize inside; one that only says yes leaves it to us.
    if (frame->resizeView(this, &wanted) == kResultTrue
        && (session.getWidth() != width || session.getHeight() != height)) {
        session.resize(width, height);
    }
}

#if !defined(_WIN32)
void PLUGIN_API MusicPluginGuiVst3View::onFDIsSet(int)
{
    // The descriptor number is ignored, since the session's connection is the only one registered.
    EntryGuard::call([this] { session.handlePendingEvents(); });
}

void PLUGIN_API MusicPluginGuiVst3View::onTimer()
{
    // Does on each run loop tick what the window timer's callback does on Windows.
    EntryGuard::call([this] { session.idle(); });
}
#endif
