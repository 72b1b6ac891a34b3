/*
 * Connects the host's port traffic to the editor through the mirror's parameters. Host values come
 * in through portEvent, are converted to normalised ones and set on the mirror. Edits come out of
 * the session through the EditSink overrides and leave as port writes. Both directions share the
 * record of values last written, which tells a host's echo from a real change. Control ports are
 * numbered from firstControlPort in parameter order, and the port after the last of them carries
 * the sample rate.
 */
#include "lv2/MusicPluginLv2Ui.h"
#include "lv2/Features.h"

#include "framework/MusicPlugin.h"
#include "gui/MusicPluginGui.h"
#include "instance/ProductFactory.h"

#include <lv2/atom/atom.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// Called from the initialiser list, so that a missing editor throws before the session binds a
// reference to it.
MusicPluginGui& present(const std::unique_ptr<MusicPluginGui>& gui)
{
    if (!gui)
        throw std::runtime_error("the plug-in has no editor");
    return *gui;
}

} // namespace

// Members initialise in declaration order: the session receives this object as its sink before
// ports and written exist, which works because its constructor only stores the reference. written
// starts as NaN, which equals nothing, so the first event for each port is applied.
MusicPluginLv2Ui::MusicPluginLv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller,
                                   const LV2_Feature* const* features)
    : mirror(makePlugin()), path(EditPath::mirrored(EditorFormat::lv2, *mirror, nullptr)),
      gui(makeEditor(path.plugin())), session(present(gui), path.lock(), *this),
      ports(describeControlPorts(mirror->getParameters())),
      written(ports.size(), std::nanf("")), write(write), controller(controller),
      hostTouch(static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch))),
      hostResize(static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize)))
{
    if (hostResize && !hostResize->ui_resize)
        hostResize = nullptr;
    const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
    // Without a map both URIDs stay 0, and takeScale then looks at no option.
    if (map && map->map) {
        scaleFactorUrid = map->map(map->handle, LV2_UI__scaleFactor);
        floatUrid = map->map(map->handle, LV2_ATOM__Float);
    }
    // Must follow the mapping and precede open, so that the window is created at the scaled size.
    takeScale(static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options)));
    // The feature's data pointer is itself the native window id, not the address of one.
    const void* parent = findFeature(features, LV2_UI__parent);
    if (!parent || !session.open(reinterpret_cast<uintptr_t>(parent)))
        throw std::runtime_error("no window for the editor");
    if (hostResize)
        hostResize->ui_resize(hostResize->handle, session.getWidth(), session.getHeight());
}

bool MusicPluginLv2Ui::takeScale(const LV2_Options_Option* options)
{
    bool taken = false;
    // The option array ends at the first zero key.
    for (const LV2_Options_Option* o = options; scaleFactorUrid && o && o->key; ++o) {
        if (o->key != scaleFactorUrid || o->type != floatUrid || o->size != sizeof(float) || !o->value)
            continue;
        float scale;
        std::memcpy(&scale, o->value, sizeof scale);
        // False for NaN too, so only a positive number counts as taken.
        if (scale > 0.0f) {
            session.setHostScale(scale);
            taken = true;
        }
    }
    return taken;
}

uint32_t MusicPluginLv2Ui::setOptions(const LV2_Options_Option* options)
{
    return takeScale(options) ? LV2_OPTIONS_SUCCESS : LV2_OPTIONS_ERR_BAD_KEY;
}

int MusicPluginLv2Ui::resizedByHost(int width, int height)
{
    session.resize(width, height);
    return 0;
}

// The UI's window is its widget: it takes the size, and the host hears of it.
void MusicPluginLv2Ui::requestResize(int width, int height)
{
    // resize writes the constrained size back into width and height, so the host hears the size
    // really taken.
    session.resize(width, height);
    if (hostResize)
        hostResize->ui_resize(hostResize->handle, width, height);
}

// Closing here, while ports and written still exist, lets an unfinished drag reach endEdit; both
// are destroyed before the session.
MusicPluginLv2Ui::~MusicPluginLv2Ui() { session.close(); }

LV2UI_Widget MusicPluginLv2Ui::widget() const { return reinterpret_cast<LV2UI_Widget>(session.windowHandle()); }

void MusicPluginLv2Ui::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    if (format != 0 || size != sizeof(float) || !buffer || port < firstControlPort)
        return;
    float value;
    std::memcpy(&value, buffer, sizeof value);
    const uint32_t i = port - firstControlPort;
    if (i == ports.size()) {
        // The DSP's sample rate: the curves are designed for it.
        RealParam& rate = mirror->getSampleRate();
        // NaN fails both comparisons and is dropped like any rate outside the range.
        if (value >= rate.getMin() && value <= rate.getMax())
            rate.setValue(value);
        return;
    }
    if (i > ports.size() || value == written[i])
        return;
    // A different host value voids the echo mark. After the UI wrote 0.5, a host value of 0.7
    // clears it, so a later 0.5 is applied rather than taken for an echo.
    written[i] = std::nanf("");
    float normalized;
    if (ports[i].normalizedFromPort(value, normalized))
        mirror->getParameters().setNormalized(static_cast<int32_t>(i), normalized);
}

int MusicPluginLv2Ui::idle()
{
    session.idle();
    return session.isOpen() && session.windowHandle() != 0 ? 0 : 1;
}

void MusicPluginLv2Ui::touch(int32_t parameterIndex, bool grabbed)
{
    if (hostTouch && hostTouch->touch)
        hostTouch->touch(hostTouch->handle, firstControlPort + static_cast<uint32_t>(parameterIndex), grabbed);
}

void MusicPluginLv2Ui::beginEdit(int32_t parameterIndex) { touch(parameterIndex, true); }

void MusicPluginLv2Ui::performEdit(int32_t parameterIndex, float)
{
    // The port value of the mirror's exact value, in the port's units.
    if (parameterIndex < 0 || static_cast<size_t>(parameterIndex) >= ports.size())
        return;
    const float value = ports[static_cast<size_t>(parameterIndex)].portValue();
    // Noted before the write, so that an echo arriving from inside the call is already recognised.
    written[static_cast<size_t>(parameterIndex)] = value;
    write(controller, firstControlPort + static_cast<uint32_t>(parameterIndex), sizeof value, 0, &value);
}

void MusicPluginLv2Ui::endEdit(int32_t parameterIndex) { touch(parameterIndex, false); }
