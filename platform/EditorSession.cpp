/*
 * Moves input from the window to the GUI, the GUI's edits to the sink, and frames from the GUI to
 * the window. Mouse events pass through withGui, where the GUI's callbacks only queue edits and a
 * resize wish; these are delivered after the lock is released, so the host may call back in.
 * Redraw requests just set a flag, which drawIfRequested consumes. Sizes start from the base size
 * times the scale, and the image is replaced to match whenever the GUI's size changes under an
 * open window.
 */
#include "platform/EditorSession.h"

#include "platform/EditSink.h"
#include "platform/Mutex.h"

#include <chrono>
#include <cmath>

namespace {

// Room for the edits of one mouse event (a drag moves two parameters).
constexpr size_t editCapacity = 16;

// Holds the lock when there is one.
class OptionalLock {
public:
    // A null mutex turns both the locking and the unlocking into nothing.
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
    // A copy would unlock the same mutex a second time.
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    Mutex* mutex;
};

} // namespace

void EditorSession::HoldCount::add(uint64_t nanoseconds)
{
    count.fetch_add(1);
    total.fetch_add(nanoseconds);
    if (nanoseconds > longest.load())
        longest.store(nanoseconds);
}

// Timed from before the lock is taken, so that a wait for it counts.
class EditorSession::TimedHold {
public:
    // start is declared before locked, so the clock is read before the lock is requested. Without
    // a mutex count is null and nothing is recorded.
    TimedHold(Mutex* mutex, HoldCount& count) noexcept
        : start(std::chrono::steady_clock::now()), count(mutex ? &count : nullptr), locked(mutex)
    {
    }
    // The body runs before locked is destroyed, so the time is added while the lock is still held.
    ~TimedHold()
    {
        if (count)
            count->add(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                 std::chrono::steady_clock::now() - start)
                                                 .count()));
    }
    TimedHold(const TimedHold&) = delete;
    TimedHold& operator=(const TimedHold&) = delete;

private:
    const std::chrono::steady_clock::time_point start;
    HoldCount* const count;
    OptionalLock locked;
};

namespace {

// The steady clock never goes backwards, as gesture timeouts need.
uint64_t steadyMilliseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

EditorSession::EditorSession(MusicPluginGui& gui, Mutex* lock, EditSink& sink)
    : gui(gui), lock(lock), sink(sink), image(std::make_unique<PixelImage>())
{
    // With this room set aside, queuing up to 16 edits under the lock does not allocate.
    pendingEdits.reserve(editCapacity);
    deliveringEdits.reserve(editCapacity);
    gui.getSize(baseWidth, baseHeight);
    width = baseWidth;
    height = baseHeight;
    gui.setCallback(this);
}

EditorSession::~EditorSession()
{
    destroyWindow();
}

int EditorSession::getWidth()
{
    // Called for its side effect: the first call chooses the scale and with it the size.
    getScale();
    return width;
}

int EditorSession::getHeight()
{
    getScale();
    return height;
}

void EditorSession::constrainSize(int& requestedWidth, int& requestedHeight)
{
    gui.constrainSize(requestedWidth, requestedHeight);
}

bool EditorSession::setGuiSize(int newWidth, int newHeight)
{
    gui.constrainSize(newWidth, newHeight);
    if (newWidth == width && newHeight == height)
        return false;
    gui.setSize(newWidth, newHeight);
    // Read back, because the GUI decides its final size.
    gui.getSize(width, height);
    return true;
}

double EditorSession::getScale()
{
    if (appliedScale <= 0.0)
        chooseSize();
    return appliedScale;
}

// The size the scale gives: the GUI takes it while closed; an open editor
// asks the host, which owns the window's frame.
void EditorSession::chooseSize()
{
    const double scale = hostScale > 0.0 ? hostScale : EditorWindow::systemScale(parent);
    // An unchanged scale does nothing, so a size the user has dragged to survives a repeated
    // report.
    if (scale == appliedScale)
        return;
    appliedScale = scale;
    // Computed from the base size, so that scales never compound: a base of 800 x 600 at scale 2
    // gives 1600 x 1200, and a later 1.5 gives 1200 x 900.
    int scaledWidth = static_cast<int>(std::lround(baseWidth * scale));
    int scaledHeight = static_cast<int>(std::lround(baseHeight * scale));
    gui.constrainSize(scaledWidth, scaledHeight);
    if (!window)
        setGuiSize(scaledWidth, scaledHeight);
    else if (scaledWidth != width || scaledHeight != height)
        sink.requestResize(scaledWidth, scaledHeight);
}

void EditorSession::setHostScale(double scale)
{
    // Zero, negative, infinite and NaN scales all mean that the host gives none, which hands the
    // choice back to the window system.
    hostScale = scale > 0.0 && std::isfinite(scale) ? scale : 0.0;
    chooseSize();
}

void EditorSession::setHostCanResize(bool canResize)
{
    gui.setHostCanResize(canResize);
}

void EditorSession::resize(int& newWidth, int& newHeight)
{
    setGuiSize(newWidth, newHeight);
    newWidth = width;
    newHeight = height;
    if (window)
        window->resize(width, height);
    adoptGuiSize();
}

// A new image when the GUI's size changed, allocated before the old one goes.
void EditorSession::adoptGuiSize()
{
    // While closed the image may lag behind the size; open replaces it then.
    if (!window || (image->getWidth() == width && image->getHeight() == height))
        return;
    auto next = std::make_unique<PixelImage>(width, height);
    next->fill(0x000000);
    // The window must switch to the new image before the move below frees the old one.
    window->show(*next);
    image = std::move(next);
    requestRedraw();
}

void EditorSession::windowResized(int windowWidth, int windowHeight)
{
    // Unlike resize, this leaves the window alone, since the size came from it.
    setGuiSize(windowWidth, windowHeight);
    adoptGuiSize();
}

void EditorSession::scaleChanged()
{
    chooseSize();
}

bool EditorSession::open(uintptr_t parentWindow, const char* windowClassName)
{
    if (window)
        close();
    getScale();
    if (image->getWidth() != width || image->getHeight() != height)
        image = std::make_unique<PixelImage>(width, height);
    image->fill(0x000000);
    window = EditorWindow::create(parentWindow, width, height, *this, windowClassName);
    if (!window)
        return false;
    parent = parentWindow;
    window->show(*image);
    // Must precede requestRedraw, which ignores requests while the flag is false.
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
    // The window's own event handler is still on the stack, so destroying it now would free an
    // object in use. isOpen turns false at once, and handlePendingEvents destroys the window
    // afterwards.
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
    // Drops a request meant for this window; open makes its own.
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
    // A host that calls idle from inside an edit must not start a second round of events within
    // the first.
    if (!window || handlingEvents)
        return;
    handlingEvents = true;
    window->handlePendingEvents();
    handlingEvents = false;
    // Tested before isAlive, because destroyWindow resets the pointer that the other branch uses.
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
    // What times out in the GUI (a wheel gesture) ends here.
    withGui(nullptr, [&] { gui.idle(steadyMilliseconds()); });
    // The flag is cleared before drawing, so a request that arrives meanwhile earns another frame.
    if (redrawPending.exchange(false))
        drawFrame();
}

void EditorSession::drawFrame()
{
    if (!image->getPixels())
        return;
    {
        const TimedHold timed(lock, frameHold);
        gui.takeSnapshot();
    }
    gui.draw(*image);
    // A frame can be drawn into the image without a window; only showing it needs one that is
    // alive.
    if (window && window->isAlive())
        window->show(*image);
}

EditorSession::LockHold EditorSession::takeLockHold()
{
    LockHold taken;
    // exchange reads and clears the counter in one step, so a hold counted concurrently falls into
    // this report or the next.
    taken.frames = frameHold.count.exchange(0);
    taken.totalNanoseconds = frameHold.total.exchange(0);
    taken.longestNanoseconds = frameHold.longest.exchange(0);
    taken.edits = editHold.count.exchange(0);
    taken.editTotalNanoseconds = editHold.total.exchange(0);
    taken.editLongestNanoseconds = editHold.longest.exchange(0);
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
    // Only queued: the GUI usually calls this under the lock, where calling the host could
    // deadlock. Begin and end carry no value, so 0 fills the field.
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

void EditorSession::requestResize(int newWidth, int newHeight)
{
    // A later wish within the same action replaces the earlier one, so the sink hears just the
    // last.
    requestedWidth = newWidth;
    requestedHeight = newHeight;
}

// The action runs first, then its edits go out in the order they were queued, and the resize wish
// goes last. Which vector carries the edits depends on whether a delivery is already under way.
template <typename Action>
void EditorSession::withGui(Mutex* held, Action action)
{
    const auto handOnResize = [this] {
        if (requestedWidth > 0) {
            const int newWidth = requestedWidth;
            // Zero means no wish; it is cleared before the call so that a re-entrant withGui does
            // not send it again.
            requestedWidth = 0;
            sink.requestResize(newWidth, requestedHeight);
        }
    };
    if (delivering) {
        // Re-entered from the sink: the delivery vector is in use.
        std::vector<Edit> edits;
        {
            OptionalLock locked(held);
            action();
            edits.swap(pendingEdits);
        }
        // The swap left pendingEdits with the empty capacity of the local vector, so its room is
        // restored here, outside the lock.
        pendingEdits.reserve(editCapacity);
        deliver(edits);
        handOnResize();
        return;
    }
    {
        const TimedHold timed(held, editHold);
        action();
        // deliveringEdits is empty here, since each delivery clears it. The swap is cheap under
        // the lock and gives the GUI an empty queue that keeps its capacity.
        deliveringEdits.swap(pendingEdits);
    }
    // A scope object, so that the queue is cleared and the flag reset even if the sink throws. It
    // outlives handOnResize, so re-entry from there also takes the nested path.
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
    handOnResize();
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
    // Set before the edits go out, so that a close called by the host during delivery still ends
    // the drag.
    buttonDown = true;
    withGui(lock, [&] { gui.mouseDown(x, y); });
}

void EditorSession::mouseUp(int x, int y)
{
    // Cleared first, so that a close from within the sink does not send a second mouse up.
    buttonDown = false;
    withGui(lock, [&] { gui.mouseUp(x, y); });
}

void EditorSession::mouseMove(int x, int y)
{
    withGui(lock, [&] { gui.mouseMove(x, y); });
}

void EditorSession::mouseWheel(int x, int y, int notches)
{
    // Takes its time from the same clock as gui.idle in drawIfRequested, so that a wheel gesture
    // can be timed out there.
    withGui(lock, [&] { gui.mouseWheel(x, y, notches, steadyMilliseconds()); });
}

void EditorSession::modifiersChanged(uint32_t modifiers)
{
    gui.setModifiers(modifiers);
}

void EditorSession::mouseLeave()
{
    withGui(nullptr, [&] { gui.mouseLeave(); });
}
