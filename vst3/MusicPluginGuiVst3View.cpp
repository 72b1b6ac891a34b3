/*
 * Shows the adaptor's editor session inside a window the host supplies and keeps it supplied with
 * events and frames. Control runs from attached, which opens the session and starts the frame
 * source, to detach, which undoes this and is shared by removed, a repeated attach, a failed one
 * and the destructor. On Linux the host must call setFrame before attached, because the run loop
 * is obtained from the frame. The session belongs to the adaptor, on which the view holds a
 * reference.
 */
#include "vst3/MusicPluginGuiVst3View.h"

#include "platform/EditorSession.h"
#include "vst3/MusicPluginVst3Adaptor.h"

#include <cstring>


using namespace vst3;

namespace {

// About 62 frames a second (1000 / 16 = 62.5).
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
    // The order matters: detach still uses the session, and the final release may delete the
    // adaptor and the session with it.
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
    // Each cast picks the base part whose virtual table matches the requested interface; returning
    // plain this would hand out the wrong one for the handlers.
    if (FUnknown_iid.matches(iid) || IPlugView_iid.matches(iid))
        *obj = static_cast<IPlugView*>(this);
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
    // The count is kept in a local because the object may be gone by the return. The atomic
    // decrement lets just one caller see zero.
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
        // A host that attaches again without calling removed first gets the earlier window closed.
        detach();
#if defined(_WIN32)
        if (!session.open(reinterpret_cast<uintptr_t>(parent)))
            return kResultFalse;
        frameTimer.start(session.windowHandle(), frameMilliseconds,
                         [](void* context) { static_cast<EditorSession*>(context)->idle(); }, &session);
#else
        // Without the host's run loop nothing would ever serve the window.
        void* loop = nullptr;
        // A successful query hands over a reference to the loop. It is given back by detach, or
        // right below when the session does not open.
        if (!frame || frame->queryInterface(IRunLoop_iid.data(), &loop) != kResultOk || !loop)
            return kResultFalse;
        runLoop = static_cast<IRunLoop*>(loop);
        if (!session.open(reinterpret_cast<uintptr_t>(parent))) {
            runLoop->release();
            runLoop = nullptr;
            return kResultFalse;
        }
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
    frameTimer.stop();
#else
    // The handlers leave the run loop before the session closes, so that no callback reaches a
    // closed window. Clearing runLoop and isAttached makes a second call harmless.
    if (runLoop) {
        runLoop->unregisterEventHandler(this);
        runLoop->unregisterTimer(this);
        runLoop->release();
        runLoop = nullptr;
    }
#endif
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

ViewRect MusicPluginGuiVst3View::fixedSize()
{
    return ViewRect{0, 0, session.getWidth(), session.getHeight()};
}

tresult PLUGIN_API MusicPluginGuiVst3View::getSize(ViewRect* size)
{
    if (!size)
        return kInvalidArgument;
    *size = fixedSize();
    return kResultOk;
}

tresult PLUGIN_API MusicPluginGuiVst3View::onSize(ViewRect* newSize)
{
    // The picture has one size; a host that makes the frame larger shows the
    // rest of it empty.
    return newSize ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API MusicPluginGuiVst3View::onFocus(TBool)
{
    return kResultOk;
}

tresult PLUGIN_API MusicPluginGuiVst3View::setFrame(IPlugFrame* newFrame)
{
    // The new frame is referenced before the old one is released, so setting the same frame again
    // cannot destroy it in between. Null leaves the view without a frame.
    if (newFrame)
        newFrame->addRef();
    if (frame)
        frame->release();
    frame = newFrame;
    return kResultOk;
}

tresult PLUGIN_API MusicPluginGuiVst3View::canResize()
{
    return kResultFalse;
}

tresult PLUGIN_API MusicPluginGuiVst3View::checkSizeConstraint(ViewRect* rect)
{
    if (!rect)
        return kInvalidArgument;
    const ViewRect size = fixedSize();
    // The host's top left corner stays and the far edges are recomputed: with left at 10 and a
    // width of 800, right becomes 810.
    rect->right = rect->left + size.right;
    rect->bottom = rect->top + size.bottom;
    return kResultOk;
}

#if !defined(_WIN32)
void PLUGIN_API MusicPluginGuiVst3View::onFDIsSet(int)
{
    // An exception must not travel into the host's run loop, so it ends here.
    try {
        session.handlePendingEvents();
    } catch (...) {
    }
}

void PLUGIN_API MusicPluginGuiVst3View::onTimer()
{
    try {
        session.idle();
    } catch (...) {
    }
}
#endif
