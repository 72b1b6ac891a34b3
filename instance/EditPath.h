// How an editor's edits reach the plug-in that processes audio: decided here
// per format, once, so that neither the editor nor the formats' editor
// classes do. The editor works on plugin() under lock(); its session hands
// each edit to the format's EditSink afterwards, without the lock.
//
//   underLock   (VST 2, CLAP): plugin() is the live plug-in and lock() the
//               instance's one lock, so an edit takes effect at once; the
//               host hears of it afterwards (automation, output events).
//   throughHost (VST 3, LV2): plugin() is a UI-side mirror, and the host
//               carries each edit to the processor (parameter queues, port
//               writes), as these formats require.
#pragma once

class MusicPlugin;
class Mutex;
class PluginInstance;

enum class EditorFormat { vst2, vst3, lv2, clap };

class EditPath {
public:
    enum class Route { underLock, throughHost };

    static constexpr Route routeOf(EditorFormat format)
    {
        return format == EditorFormat::vst2 || format == EditorFormat::clap ? Route::underLock
                                                                             : Route::throughHost;
    }

    // The path of a format whose route is underLock (std::logic_error else).
    static EditPath live(EditorFormat format, PluginInstance& instance);
    // The path of a format whose route is throughHost (std::logic_error
    // else); mirrorLock serialises the mirror with the host's calls, or is
    // null when only the editor's thread touches it.
    static EditPath mirrored(EditorFormat format, MusicPlugin& mirror, Mutex* mirrorLock);

    Route route() const { return which; }
    // What the editor shows and edits: make the editor over this one.
    MusicPlugin& plugin() const { return *edited; }
    // What the editor holds while it reads or edits plugin(); may be null.
    Mutex* lock() const { return held; }

private:
    EditPath(Route route, MusicPlugin& plugin, Mutex* lock) : which(route), edited(&plugin), held(lock) {}

    Route which;
    MusicPlugin* edited;
    Mutex* held;
};
