// The one single-component object: construction, reference counting and
// the base both sides share. The processor side is in
// MusicPluginVst3Processor.cpp, the controller side in
// MusicPluginVst3Controller.cpp.
#include "vst3/MusicPluginVst3Adaptor.h"

#include "framework/MusicPlugin.h"
#include "gui/MusicPluginGui.h"
#include "platform/EditorSession.h"

using namespace vst3;

// ---- construction -----------------------------------------------------------

MusicPluginVst3Adaptor::MusicPluginVst3Adaptor(const PluginMaker& makePlugin, EditorMaker makeEditor)
    : instance(makePlugin()),
      slice(instance.getPlugin()),
      changes(static_cast<size_t>(instance.getPlugin().getParameters().size())),
      mirror(makePlugin()),
      makeEditor(std::move(makeEditor))
{
    const ParameterList& parameters = mirror->getParameters();
    for (int32_t i = 0; i < parameters.size(); ++i) {
        const Param& param = *parameters.get(i);
        const int32 flags = kCanAutomate | (param.getHostKind() == HostKind::list ? kIsList : 0);
        facts.push_back(ParamFacts{param.getStepCount(), flags, param.getDefaultNormalized()});
    }
}

MusicPluginVst3Adaptor::~MusicPluginVst3Adaptor()
{
    // A handler is still held here if the host lets the object go without calling terminate.
    if (handler)
        handler->release();
}

// ---- FUnknown ----------------------------------------------------------------

tresult PLUGIN_API MusicPluginVst3Adaptor::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (FUnknown_iid.matches(iid) || IPluginBase_iid.matches(iid) || IComponent_iid.matches(iid))
        *obj = static_cast<IComponent*>(this);
    else if (IAudioProcessor_iid.matches(iid))
        *obj = static_cast<IAudioProcessor*>(this);
    else if (IProcessContextRequirements_iid.matches(iid))
        *obj = static_cast<IProcessContextRequirements*>(this);
    else if (IEditController_iid.matches(iid))
        *obj = static_cast<IEditController*>(this);
    else
        return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API MusicPluginVst3Adaptor::addRef()
{
    return ++references;
}

uint32 PLUGIN_API MusicPluginVst3Adaptor::release()
{
    // Kept in a local, as the member no longer exists after the delete.
    const uint32 left = --references;
    if (left == 0)
        delete this;
    return left;
}

// ---- IPluginBase ---------------------------------------------------------------

tresult PLUGIN_API MusicPluginVst3Adaptor::initialize(FUnknown* /*context*/)
{
    // Everything was made with the object; scanners create instances only to
    // read the buses, so nothing more happens here. Never twice in a row.
    return guard.step(Stage::created, Stage::initialised) ? kResultOk : kResultFalse;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::terminate()
{
    guard.enter(Stage::created);
    return setComponentHandler(nullptr);
}
