// The controller side of the single-component object: IEditController on
// the mirror, and the editor, whose edits go through the host.
#include "vst3/MusicPluginVst3Adaptor.h"

#include "framework/MusicPlugin.h"
#include "instance/EditPath.h"
#include "gui/MusicPluginGui.h"
#include "platform/EditorSession.h"
#include "vst3/MusicPluginGuiVst3View.h"
#include "vst3/Vst3ParameterChanges.h"
#include "vst3/Vst3Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace vst3;

// ---- IEditController -----------------------------------------------------------

tresult PLUGIN_API MusicPluginVst3Adaptor::setComponentState(IBStream* state)
{
    // setState has already brought the mirror in line; a host that hands the
    // controller the state alone gets it applied to the mirror.
    return restoreState(state, false);
}

// Takes nothing from the stream and still answers success, because a failure code could make a
// host treat the whole restore as failed.
tresult MusicPluginVst3Adaptor::controllerSetState(IBStream* /*state*/) noexcept
{
    return kResultOk;  // the component's state carries everything
}

tresult MusicPluginVst3Adaptor::controllerGetState(IBStream* /*state*/) noexcept
{
    return kResultOk;
}

int32 PLUGIN_API MusicPluginVst3Adaptor::getParameterCount()
{
    return static_cast<int32>(facts.size());
}

// Checks id against facts, which has one entry per mirror parameter, and gives null outside it.
// The callers in this file test the range first and then dereference without a null check, so
// those tests must stay in front. The caller holds mirrorMutex while it reads the value.
const Param* MusicPluginVst3Adaptor::mirrorParam(ParamID id) const
{
    return id < facts.size() ? mirror->getParameters().get(static_cast<int32_t>(id)) : nullptr;
}

// An unknown id gives 0, the same as a continuous parameter, so the two conversions below hand its
// value back unchanged.
int32 MusicPluginVst3Adaptor::stepCount(ParamID id) const
{
    return id < facts.size() ? facts[id].stepCount : 0;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    try {
        if (paramIndex < 0 || static_cast<size_t>(paramIndex) >= facts.size())
            return kInvalidArgument;
        const ParamFacts& f = facts[static_cast<size_t>(paramIndex)];
        std::string name, label;
        {
            // The lock covers only the copying of the two strings; the conversion to UTF-16 and
            // the filling of info run after it is free.
            MutexLock lock(mirrorMutex);
            const Param* param = mirror->getParameters().get(paramIndex);
            name = param->getName();
            label = param->getLabel();
        }
        info = ParameterInfo{};
        info.id = static_cast<ParamID>(paramIndex);
        copyToUtf16(info.title, 128, name);
        // At most the first eight bytes: "Resonance" becomes "Resonanc", and a shorter name stays
        // whole.
        copyToUtf16(info.shortTitle, 128, name.substr(0, 8));
        copyToUtf16(info.units, 128, label);
        info.stepCount = f.stepCount;
        info.defaultNormalizedValue = f.defaultNormalized;
        info.unitId = kRootUnitId;
        info.flags = f.flags;
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

tresult PLUGIN_API MusicPluginVst3Adaptor::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                                 String128 string)
{
    try {
        // NaN is refused before the lock is taken; numbers outside 0..1 are passed on to the
        // parameter as they are.
        if (!string || id >= facts.size() || std::isnan(valueNormalized))
            return kInvalidArgument;
        std::string shown;
        {
            MutexLock lock(mirrorMutex);
            shown = mirrorParam(id)->textOfNormalized(valueNormalized);
        }
        copyToUtf16(string, 128, shown);
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

tresult PLUGIN_API MusicPluginVst3Adaptor::getParamValueByString(ParamID id, TChar* string,
                                                                 ParamValue& valueNormalized)
{
    try {
        if (!string || id >= facts.size())
            return kInvalidArgument;
        const std::string text = utf16ToUtf8(string, 1024);
        // Empty means that the parameter could not read the text. valueNormalized then keeps what
        // the host put there, and the answer is kResultFalse, not an argument error.
        std::optional<double> value;
        {
            MutexLock lock(mirrorMutex);
            value = mirrorParam(id)->normalizedOfText(text);
        }
        if (!value)
            return kResultFalse;
        valueNormalized = *value;
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

ParamValue PLUGIN_API MusicPluginVst3Adaptor::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    // Switches and lists count their steps; continuous values stay 0..1.
    const int32 steps = stepCount(id);
    if (steps <= 0 || std::isnan(valueNormalized))
        return valueNormalized;
    // Splits 0..1 into steps + 1 equal parts. With 3 steps, 0.5 gives floor(0.5 * 4) = 2; 1.0
    // would give 4, which the min brings back to 3.
    const double n = std::clamp(valueNormalized, 0.0, 1.0);
    return std::min<double>(steps, std::floor(n * (steps + 1)));
}

ParamValue PLUGIN_API MusicPluginVst3Adaptor::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    const int32 steps = stepCount(id);
    if (steps <= 0 || std::isnan(plainValue))
        return plainValue;
    // With 3 steps, plain 2 becomes 0.667, which normalizedParamToPlain() turns back into
    // floor(2.667) = 2, so whole steps survive the round trip. Values beyond the steps end at 0 or
    // 1.
    return std::clamp(plainValue / steps, 0.0, 1.0);
}

ParamValue PLUGIN_API MusicPluginVst3Adaptor::getParamNormalized(ParamID id)
{
    if (id >= facts.size())
        return 0.0;
    MutexLock lock(mirrorMutex);
    return mirrorParam(id)->getNormalized();
}

tresult PLUGIN_API MusicPluginVst3Adaptor::setParamNormalized(ParamID id, ParamValue value)
{
    if (id >= facts.size() || !isNormalized(value))
        return kInvalidArgument;
    try {
        MutexLock lock(mirrorMutex);
        mirror->getParameters().get(static_cast<int32_t>(id))->setNormalized(value);
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

tresult PLUGIN_API MusicPluginVst3Adaptor::setComponentHandler(IComponentHandler* newHandler)
{
    // The new handler is referenced before the old one is released, so setting the same handler
    // again can't drop its count to zero in between.
    if (newHandler)
        newHandler->addRef();
    IComponentHandler* old = nullptr;
    {
        MutexLock lock(mirrorMutex);
        old = handler;
        handler = newHandler;
    }
    // Released after the lock is free, since release() is host code and may call back into this
    // object.
    if (old)
        old->release();
    return kResultOk;
}

void MusicPluginVst3Adaptor::beginEdit(int32_t parameterIndex)
{
    tellHost(EditStep::begin, parameterIndex);
}

void MusicPluginVst3Adaptor::performEdit(int32_t parameterIndex, float /*normalizedValue*/)
{
    tellHost(EditStep::perform, parameterIndex);
}

void MusicPluginVst3Adaptor::endEdit(int32_t parameterIndex)
{
    tellHost(EditStep::end, parameterIndex);
}

void MusicPluginVst3Adaptor::requestResize(int width, int height)
{
    // Without an open view there is no frame to ask, so the request is dropped.
    if (view)
        view->requestResize(width, height);
}

void MusicPluginVst3Adaptor::tellHost(EditStep step, int32_t parameterIndex) noexcept
{
    if (parameterIndex < 0 || static_cast<size_t>(parameterIndex) >= facts.size())
        return;
    const ParamID id = static_cast<ParamID>(parameterIndex);
    IComponentHandler* h = nullptr;
    ParamValue value = 0.0;
    {
        // The mirror's value itself, not the GUI's float of it, so that the
        // processor gets what the editor shows.
        MutexLock lock(mirrorMutex);
        // Takes a reference of its own under the lock, so that a setComponentHandler() on another
        // thread can't free the handler before the call below.
        h = handler;
        if (h)
            h->addRef();
        value = mirrorParam(id)->getNormalized();
    }
    if (!h)
        return;
    // The lock is free by now because a host may answer performEdit() with an immediate
    // setParamNormalized(), which takes mirrorMutex itself.
    switch (step) {
    case EditStep::begin:
        h->beginEdit(id);
        break;
    case EditStep::perform:
        h->performEdit(id, value);
        break;
    case EditStep::end:
        h->endEdit(id);
        break;
    }
    h->release();
}

IPlugView* PLUGIN_API MusicPluginVst3Adaptor::createView(FIDString name)
{
    // While view is set a second one is refused; viewClosed() clears it. The null test on name has
    // to come before strcmp.
    if (!makeEditor || view || !name || std::strcmp(name, kEditorViewType) != 0)
        return nullptr;
    try {
        if (!session) {
            // Through the host: the GUI registers with the mirror's
            // parameters, which the host may change from any thread under
            // the mirror's lock.
            const EditPath path = EditPath::mirrored(EditorFormat::vst3, *mirror, &mirrorMutex);
            MutexLock lock(mirrorMutex);
            gui = makeEditor(path.plugin());
            // session is still empty here, so the next createView() tries to make the editor
            // again.
            if (!gui)
                return nullptr;
            session = std::make_unique<EditorSession>(*gui, path.lock(), static_cast<EditSink&>(*this));
        }
        // The session outlives the view: a later view gets the same session and GUI, with whatever
        // state they hold.
        view = new MusicPluginGuiVst3View(*this, *session);
        return view;
    } catch (...) {
        return nullptr;
    }
}

