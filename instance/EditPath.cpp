/*
 * Builds the path for a format after checking that the format's route matches, pairing a plug-in
 * with the lock that guards it. The path keeps plain pointers and owns neither, so both must
 * outlive it.
 */
#include "instance/EditPath.h"

#include "instance/PluginInstance.h"

#include <stdexcept>

EditPath EditPath::live(EditorFormat format, PluginInstance& instance)
{
    if (routeOf(format) != Route::underLock)
        throw std::logic_error("this format's edits go through the host");
    return EditPath(Route::underLock, instance.getPlugin(), &instance.getMutex());
}

EditPath EditPath::mirrored(EditorFormat format, MusicPlugin& mirror, Mutex* mirrorLock)
{
    if (routeOf(format) != Route::throughHost)
        throw std::logic_error("this format's edits apply under the plug-in's lock");
    return EditPath(Route::throughHost, mirror, mirrorLock);
}
