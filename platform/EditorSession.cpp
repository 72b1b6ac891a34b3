/*
 * Carries input from an editor window to the GUI, the GUI's edits to the host, and its frames back
 * to the window. Window events arrive in handlePendingEvents and reach the mouse methods, which
 * run the GUI through withGui; the callbacks it makes meanwhile queue edits, and deliver passes
 * these to the sink in order once the lock is released. Drawing goes the other way: requestRedraw
 * only sets a flag, which drawIfRequested later turns into one drawFrame. Since the sink may call
 * back into the session, flags mark when events are being handled and edits delivered.
 */
#include "platform/EditorSession.h"

#include "platform/EditSink.h"
#include "platform/Mutex.h"

#include <chrono>

namespace {

// Room for the edits of one mouse event (a drag moves two parameters).
constexpr size_t editCapacity = 16;

// Holds the lock when there is one.
class OptionalLock {
public:
    // With a null mutex both constructor and destructor do nothing, so callers need no branch of
    // their own for a GUI without a lock.
    explicit OptionalLock(Mutex* mutex) noexcept : mutex(mutex)
    {
        if (mutex)
            mutex->lock();
    }
    ~OptionalLock()
    {
        if (mutex)
            mutex->unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    Mutex* mutex;
};

} // namespace

EditorSession::EditorSession(MusicPluginGui& gui, Mutex* lock, EditSink& sink) : gui(gui), lock(lock), sink(sink)
{
    pendingEdits.reserve(editCapacity);
    deliveringEdits.reserve(editCapacity);
    gui.setCallback(this);
}

EditorSession::~EditorSession()
{
    destroyWindow();
}

int EditorSession::getWidth()
{
    // A width of -1 means the GUI has not been asked yet. getSize fills both members, which is why
    // getHeight goes through here.
    if (width < 0)
        gui.getSize(width, height);
    return width;
}

int EditorSession::getHeight()
{
    getWidth();
    return height;
}

bool EditorSession::open(uintptr_t parent, const char* windowClassName)
{
    if (window)
        close();
    image.allocate(getWidth(), getHeight());
    image.fill(0x000000);
    window = EditorWindow::create(parent, width, height, *this, windowClassName);
    if (!window)
        return false;
    window->show(image);
    // Set before requestRedraw, which ignores requests while this is false; the first frame would
    // otherwise not be asked for.
    windowOpen.store(true);
    requestRedraw();
    return true;
}

void EditorSession::close()
{
    // A drag cut short by the window going away still ends, so that the host
    // hears the end of every edit it heard begin.
    if (buttonDown)
        mouseUp(0, 0);
    // The window's own event code is still on the call stack, so destroying the window now would
    // pull it away beneath its caller. handlePendingEvents finishes the job once that code
    // returns, while isOpen reports false at once.
    if (handlingEvents) {
        windowOpen.store(false);
        closeAfterEvents = true;
        return;
    }
    destroyWindow();
}

void EditorSession::destroyWindow()
{
    windowOpen.store(false);
    redrawPending.store(false);
    window.reset();
}

void EditorSession::requestRedraw()
{
    if (windowOpen.load())
        redrawPending.store(true);
}

void EditorSession::idle()
{
    handlePendingEvents();
    drawIfRequested();
}

void EditorSession::handlePendingEvents()
{
    if (!window || handlingEvents)
        return;
    handlingEvents = true;
    window->handlePendingEvents();
    handlingEvents = false;
    if (closeAfterEvents) {
        closeAfterEvents = false;
        destroyWindow();
    } else if (!window->isAlive()) {
        // The host destroyed its window, and ours with it.
        windowOpen.store(false);
    }
}

void EditorSession::drawIfRequested()
{
    // The flag is cleared before drawing, so a request that arrives during the frame leads to
    // another one.
    if (redrawPending.exchange(false))
        drawFrame();
}

void EditorSession::drawFrame()
{
    if (!image.getPixels())
        return;
    {
        // The clock starts before the lock is requested, so the time includes any wait for it.
        const auto start = std::chrono::steady_clock::now();
        OptionalLock held(lock);
        gui.takeSnapshot();
        const auto end = std::chrono::steady_clock::now();
        const auto nanoseconds = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
        holdFrames.fetch_add(1);
        holdTotal.fetch_add(nanoseconds);
        if (nanoseconds > holdLongest.load())
            holdLongest.store(nanoseconds);
    }
    gui.draw(image);
    if (window && window->isAlive())
        window->show(image);
}

EditorSession::LockHold EditorSession::takeLockHold()
{
    LockHold taken;
    taken.frames = holdFrames.exchange(0);
    taken.totalNanoseconds = holdTotal.exchange(0);
    taken.longestNanoseconds = holdLongest.exchange(0);
    return taken;
}

int EditorSession::connectionFd() const
{
    return window ? window->connectionFd() : -1;
}

uintptr_t EditorSession::windowHandle() const
{
    return window ? window->nativeHandle() : 0;
}

void EditorSession::beginEdit(int32_t parameterIndex)
{
    pendingEdits.push_back({Edit::Kind::begin, parameterIndex, 0.0f});
}

void EditorSession::parameterChanged(int32_t parameterIndex, float normalizedValue)
{
    pendingEdits.push_back({Edit::Kind::perform, parameterIndex, normalizedValue});
}

void EditorSession::endEdit(int32_t parameterIndex)
{
    pendingEdits.push_back({Edit::Kind::end, parameterIndex, 0.0f});
}

template <typename Action>
void EditorSession::withGui(Action action)
{
    if (delivering) {
        // Re-entered from the sink: the delivery vector is in use.
        std::vector<Edit> edits;
        {
            OptionalLock held(lock);
            action();
            edits.swap(pendingEdits);
        }
        // The swap left pendingEdits with the local vector's storage, which had no room reserved;
        // reserving again spares later mouse events the allocation.
        pendingEdits.reserve(editCapacity);
        deliver(edits);
        return;
    }
    {
        OptionalLock held(lock);
        action();
        deliveringEdits.swap(pendingEdits);
    }
    // Cleans up even if the sink throws. Edits left in deliveringEdits would be swapped into
    // pendingEdits by the next call and sent again later.
    struct Delivering {
        EditorSession& session;
        explicit Delivering(EditorSession& session) : session(session) { session.delivering = true; }
        ~Delivering()
        {
            session.deliveringEdits.clear();
            session.delivering = false;
        }
    } scope(*this);
    deliver(deliveringEdits);
}

void EditorSession::deliver(std::vector<Edit>& edits)
{
    // The host may call back into the plug-in from here: no lock is held.
    for (const Edit& edit : edits) {
        switch (edit.kind) {
        case Edit::Kind::begin:
            sink.beginEdit(edit.index);
            break;
        case Edit::Kind::perform:
            sink.performEdit(edit.index, edit.value);
            break;
        case Edit::Kind::end:
            sink.endEdit(edit.index);
            break;
        }
    }
}

void EditorSession::mouseDown(int x, int y)
{
    // Set before the GUI and sink run, so that a close called from within beginEdit finds the drag
    // and ends it.
    buttonDown = true;
    withGui([&] { gui.mouseDown(x, y); });
}

void EditorSession::mouseUp(int x, int y)
{
    // Cleared first, so that a close called from within endEdit does not release the button a
    // second time.
    buttonDown = false;
    withGui([&] { gui.mouseUp(x, y); });
}

void EditorSession::mouseMove(int x, int y)
{
    withGui([&] { gui.mouseMove(x, y); });
}
