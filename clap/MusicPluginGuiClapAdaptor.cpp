/*
 * Embeds the plug-in's editor in a host window through CLAP's gui, timer and descriptor
 * extensions. The static functions in Calls find the editor through the adaptor and run it on the
 * main thread only. hostReady looks up the host's side, create only marks the editor as wanted,
 * and setParent opens the session and arranges its timer. From then on timer ticks handle events
 * and draw, while a readable connection handles events alone. Edits travel the other way, into the
 * adaptor's queue. Registrations are dropped before the session closes.
 */
#include "clap/MusicPluginGuiClapAdaptor.h"

#include "clap/MusicPluginClapAdaptor.h"
#include "gui/MusicPluginGui.h"
#include "instance/EntryGuard.h"

#include <cstring>

namespace {

#if defined(_WIN32)
constexpr const char* windowApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* windowApi = CLAP_WINDOW_API_X11;
#endif

constexpr const char windowClassName[] = "MusicPluginGuiClapAdaptorWindowClass";
// About 30 frames a second at most, as hosts' own timers go.
constexpr uint32_t framePeriodMs = 33;

} // namespace

// ---- the host's entries ----------------------------------------------------------

struct MusicPluginGuiClapAdaptor::Calls {
    // The editor is found before the guard is entered, since that only reads pointers. A plug-in
    // without an editor gives the failure answer, as does a call at the wrong stage or on the
    // wrong thread.
    template <typename Result, typename Action>
    static Result onMain(const clap_plugin* plugin, Result failure, Action action) noexcept
    {
        auto* effect = plugin ? static_cast<MusicPluginClapAdaptor*>(plugin->plugin_data) : nullptr;
        MusicPluginGuiClapAdaptor* editor = effect ? effect->getEditor() : nullptr;
        if (!editor)
            return failure;
        return EntryGuard::call(failure, [&] { return effect->acceptsMainThreadCall() ? action(*editor) : failure; });
    }

    static bool CLAP_ABI isApiSupported(const clap_plugin* plugin, const char* api, bool isFloating) noexcept
    {
        return onMain(plugin, false, [&](MusicPluginGuiClapAdaptor& e) { return e.isApiSupported(api, isFloating); });
    }

    static bool CLAP_ABI getPreferredApi(const clap_plugin* plugin, const char** api, bool* isFloating) noexcept
    {
        if (!api || !isFloating)
            return false;
        // Needs no created editor, because hosts ask this to decide what to pass to create.
        return onMain(plugin, false, [&](MusicPluginGuiClapAdaptor&) {
            *api = windowApi;
            *isFloating = false;
            return true;
        });
    }

    static bool CLAP_ABI create(const clap_plugin* plugin, const char* api, bool isFloating) noexcept
    {
        return onMain(plugin, false, [&](MusicPluginGuiClapAdaptor& e) { return e.create(api, isFloating); });
    }

    static void CLAP_ABI destroy(const clap_plugin* plugin) noexcept
    {
        onMain(plugin, 0, [](MusicPluginGuiClapAdaptor& e) {
            e.destroy();
            return 0;
        });
    }

    // The host's scale wins over the window system's.
    static bool CLAP_ABI setScale(const clap_plugin* plugin, double scale) noexcept
    {
        return onMain(plugin, false, [scale](MusicPluginGuiClapAdaptor& e) {
            // Written as a negated comparison so that NaN is refused together with zero and
            // negative scales.
            if (!e.created || !(scale > 0.0))
                return false;
            e.session.setHostScale(scale);
            return true;
        });
    }

    static bool CLAP_ABI getSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height) noexcept
    {
        if (!width || !height)
            return false;
        return onMain(plugin, false, [&](MusicPluginGuiClapAdaptor& e) {
            if (!e.created)
                return false;
            *width = static_cast<uint32_t>(e.session.getWidth());
            *height = static_cast<uint32_t>(e.session.getHeight());
            return true;
        });
    }

    // Any size of the editor's shape, both ways, 2:1.
    static bool CLAP_ABI canResize(const clap_plugin* plugin) noexcept
    {
        return onMain(plugin, false, [](MusicPluginGuiClapAdaptor& e) { return e.created; });
    }

    static bool CLAP_ABI getResizeHints(const clap_plugin* plugin, clap_gui_resize_hints* hints) noexcept
    {
        if (!hints)
            return false;
        // Both directions may change and the aspect ratio is kept, at 2 wide to 1 high. The answer
        // does not depend on the editor's state.
        return onMain(plugin, false, [hints](MusicPluginGuiClapAdaptor&) {
            *hints = clap_gui_resize_hints{true, true, true, 2, 1};
            return true;
        });
    }

    // The largest size of the editor's shape within the given one.
    static bool CLAP_ABI adjustSize(const clap_plugin* plugin, uint32_t* width, uint32_t* height) noexcept
    {
        if (!width || !height)
            return false;
        return onMain(plugin, false, [&](MusicPluginGuiClapAdaptor& e) {
            if (!e.created)
                return false;
            // The session works with signed sizes, so the host's unsigned ones are capped on the
            // way in and converted back after constrainSize has adjusted them.
            int w = toInt(*width);
            int h = toInt(*height);
            e.session.constrainSize(w, h);
            *width = static_cast<uint32_t>(w);
            *height = static_cast<uint32_t>(h);
            return true;
        });
    }

    // A size adjust_size gave is taken as it is; another one the nearest
    // within, and refused.
    static bool CLAP_ABI setSize(const clap_plugin* plugin, uint32_t width, uint32_t height) noexcept
    {
        return onMain(plugin, false, [&](MusicPluginGuiClapAdaptor& e) {
            if (!e.created)
                return false;
            int w = toInt(width);
            int h = toInt(height);
            e.session.resize(w, h);
            // resize leaves the size it settled on in w and h. If 1000 x 400 is asked for and the
            // session settles on 800 x 400, the editor has that size but the answer is false.
            return static_cast<uint32_t>(w) == width && static_cast<uint32_t>(h) == height;
        });
    }

    // Caps at 2 to the power of 30, or 1073741824. The largest uint32_t, 4294967295, becomes that
    // instead of turning into -1.
    static int toInt(uint32_t value) { return value > 1u << 30 ? 1 << 30 : static_cast<int>(value); }

    static bool CLAP_ABI setParent(const clap_plugin* plugin, const clap_window* window) noexcept
    {
        if (!window)
            return false;
        return onMain(plugin, false, [window](MusicPluginGuiClapAdaptor& e) { return e.setParent(*window); });
    }

    // Embedded only: nothing floats.
    static bool CLAP_ABI setTransient(const clap_plugin*, const clap_window*) noexcept { return false; }
    static void CLAP_ABI suggestTitle(const clap_plugin*, const char*) noexcept {}

    // The window shows from set_parent on (hosts rely on it); while hidden
    // it draws no frames.
    static bool CLAP_ABI show(const clap_plugin* plugin) noexcept
    {
        return onMain(plugin, false, [](MusicPluginGuiClapAdaptor& e) {
            // Frames were skipped while hidden, so a redraw is requested for the next tick. The
            // answer is false when no window has been opened yet.
            e.hidden = false;
            e.session.requestRedraw();
            return e.session.isOpen();
        });
    }

    static bool CLAP_ABI hide(const clap_plugin* plugin) noexcept
    {
        return onMain(plugin, false, [](MusicPluginGuiClapAdaptor& e) {
            // Sets only a flag that serve reads: the window and its timer stay, and events are
            // still handled.
            e.hidden = true;
            return e.created;
        });
    }

    static void CLAP_ABI onTimer(const clap_plugin* plugin, clap_id id) noexcept
    {
        onMain(plugin, 0, [id](MusicPluginGuiClapAdaptor& e) {
            e.onTimer(id);
            return 0;
        });
    }

    static void CLAP_ABI onFd(const clap_plugin* plugin, int fd, uint32_t) noexcept
    {
        onMain(plugin, 0, [fd](MusicPluginGuiClapAdaptor& e) {
            e.onFd(fd);
            return 0;
        });
    }

    // Positional, so the functions must keep the order of the CLAP structs. The tables are static
    // because the host keeps their addresses.
    static constexpr clap_plugin_gui gui = {isApiSupported, getPreferredApi, create,    destroy,   setScale,
                                            getSize,        canResize,       getResizeHints, adjustSize, setSize,
                                            setParent,      setTransient,    suggestTitle,   show,       hide};
    static constexpr clap_plugin_timer_support timerSupport = {onTimer};
    static constexpr clap_plugin_posix_fd_support fdSupport = {onFd};
};

constexpr clap_plugin_gui MusicPluginGuiClapAdaptor::Calls::gui;
constexpr clap_plugin_timer_support MusicPluginGuiClapAdaptor::Calls::timerSupport;
constexpr clap_plugin_posix_fd_support MusicPluginGuiClapAdaptor::Calls::fdSupport;

// ---- the editor ---------------------------------------------------------------------

MusicPluginGuiClapAdaptor::MusicPluginGuiClapAdaptor(MusicPluginClapAdaptor& effect,
                                                     std::unique_ptr<MusicPluginGui> gui)
    : effect(effect), gui(std::move(gui)), session(*this->gui, effect.editPath().lock(), *this)
{
}

// The host may destroy the plug-in with the editor still open.
MusicPluginGuiClapAdaptor::~MusicPluginGuiClapAdaptor()
{
    // Without this the host would go on calling a timer or watching a descriptor of a plug-in that
    // is gone. The adaptor resets its editor first, so effect can still be used here.
    unregister();
}

// Called from the adaptor's init, as the host may not be asked for extensions earlier.
void MusicPluginGuiClapAdaptor::hostReady()
{
    hostGui = static_cast<const clap_host_gui*>(effect.getHostExtension(CLAP_EXT_GUI));
    hostTimers = static_cast<const clap_host_timer_support*>(effect.getHostExtension(CLAP_EXT_TIMER_SUPPORT));
    // An extension that lacks either function is treated as absent. Later code then tests the
    // pointer alone and can rely on undoing whatever it registers.
    if (hostTimers && (!hostTimers->register_timer || !hostTimers->unregister_timer))
        hostTimers = nullptr;
#if !defined(_WIN32)
    hostFds = static_cast<const clap_host_posix_fd_support*>(effect.getHostExtension(CLAP_EXT_POSIX_FD_SUPPORT));
    if (hostFds && (!hostFds->register_fd || !hostFds->unregister_fd))
        hostFds = nullptr;
#endif
}

// Receives the ids the adaptor did not recognise itself. Descriptor support is not offered on
// Windows.
const void* MusicPluginGuiClapAdaptor::getExtension(const char* id) const
{
    if (std::strcmp(id, CLAP_EXT_GUI) == 0)
        return &Calls::gui;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
        return &Calls::timerSupport;
#if !defined(_WIN32)
    if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
        return &Calls::fdSupport;
#endif
    return nullptr;
}

bool MusicPluginGuiClapAdaptor::isApiSupported(const char* api, bool isFloating) const
{
    return api && std::strcmp(api, windowApi) == 0 && !isFloating;
}

bool MusicPluginGuiClapAdaptor::create(const char* api, bool isFloating)
{
    // A second create without a destroy between them is refused, as is a host without the gui
    // extension. No window is opened here; that waits for setParent.
    if (created || !isApiSupported(api, isFloating) || !hostGui)
        return false;
#if !defined(_WIN32)
    // X11 frames are drawn on the host's timer (and the connection read on
    // its fd support): without it the editor would never move.
    if (!hostTimers)
        return false;
#endif
    created = true;
    return true;
}

void MusicPluginGuiClapAdaptor::destroy()
{
    if (!created)
        return;
    // Registrations go before the session closes, because the descriptor the host watches belongs
    // to the session's connection and must not be closed while still watched.
    unregister();
    session.close();
    // Cleared last, after which the host may call create again.
    created = false;
}

// Can be called repeatedly: each handle is reset after use, so a second call finds nothing to
// undo. A valid timer or fd was obtained in setParent through these same host pointers, so they
// need no null test here.
void MusicPluginGuiClapAdaptor::unregister()
{
#if defined(_WIN32)
    windowTimer.stop();
#endif
    if (timer != CLAP_INVALID_ID)
        hostTimers->unregister_timer(effect.getHost(), timer);
    timer = CLAP_INVALID_ID;
    if (fd >= 0)
        hostFds->unregister_fd(effect.getHost(), fd);
    fd = -1;
}

bool MusicPluginGuiClapAdaptor::setParent(const clap_window& window)
{
    if (!created || !window.api || std::strcmp(window.api, windowApi) != 0)
        return false;
    hidden = false;
#if defined(_WIN32)
    const auto parent = reinterpret_cast<uintptr_t>(window.win32);
#else
    const auto parent = static_cast<uintptr_t>(window.x11);
#endif
    // A host may set a parent again. The earlier timer and descriptor are dropped first, so they
    // are not registered twice or left pointing at an old connection.
    unregister();
    if (!parent || !session.open(parent, windowClassName))
        return false;
    // On success the host writes the id into timer. After a failure it is reset, so that whatever
    // the host left there is not taken for a live timer.
    if (hostTimers && !hostTimers->register_timer(effect.getHost(), framePeriodMs, &timer))
        timer = CLAP_INVALID_ID;
    bool served = timer != CLAP_INVALID_ID;
#if defined(_WIN32)
    // Windows hosts without timer support: a timer of the editor's own window.
    if (!served)
        served = windowTimer.start(session.windowHandle(), framePeriodMs, [](void* editor) {
            // Leads to the same serve as the host's timer, so frames and events follow one path
            // whichever timer runs.
            static_cast<MusicPluginGuiClapAdaptor*>(editor)->serve();
        }, this);
#endif
    const int connection = session.connectionFd();
    // Optional: without it, events wait for the next tick, as serve handles them too. fd is set
    // only if the host accepted it, so unregister does not give back one that was refused.
    if (hostFds && connection >= 0 && hostFds->register_fd(effect.getHost(), connection, CLAP_POSIX_FD_READ))
        fd = connection;
    // With no timer nothing would be drawn, so the open is undone: the descriptor that may just
    // have been registered goes first, then the session.
    if (!served) {
        unregister();
        session.close();
        return false;
    }
    return true;
}

void MusicPluginGuiClapAdaptor::onTimer(clap_id id)
{
    // A tick for another id, such as a late one from a timer already replaced, is ignored.
    if (created && id == timer)
        serve();
}

void MusicPluginGuiClapAdaptor::serve()
{
    // Events come before drawing, so a redraw they ask for can be drawn in the same tick.
    session.handlePendingEvents();
    if (!hidden)
        session.drawIfRequested();
}

void MusicPluginGuiClapAdaptor::onFd(int readyFd)
{
    // Handles events only; any drawing they request waits for the timer, which keeps the frame
    // rate bounded.
    if (created && readyFd == fd)
        session.handlePendingEvents();
}

// The three edit callbacks only queue: the host hears of the edit in the adaptor's next process or
// flush.
void MusicPluginGuiClapAdaptor::beginEdit(int32_t parameterIndex)
{
    effect.queueEdit(MusicPluginClapAdaptor::EditKind::begin, parameterIndex);
}

void MusicPluginGuiClapAdaptor::performEdit(int32_t parameterIndex, float)
{
    // The value the GUI set, in host units, is read under the lock.
    effect.queueEdit(MusicPluginClapAdaptor::EditKind::value, parameterIndex);
}

void MusicPluginGuiClapAdaptor::endEdit(int32_t parameterIndex)
{
    effect.queueEdit(MusicPluginClapAdaptor::EditKind::end, parameterIndex);
}

// A new scale while open: the host's yes means it resized its window and
// will not call set_size, so the editor takes the size itself.
void MusicPluginGuiClapAdaptor::requestResize(int width, int height)
{
    if (!hostGui || !hostGui->request_resize)
        return;
    // The host is asked first, and a refusal leaves the editor at its present size, so that it
    // does not outgrow its parent window.
    if (hostGui->request_resize(effect.getHost(), static_cast<uint32_t>(width), static_cast<uint32_t>(height)))
        session.resize(width, height);
}
