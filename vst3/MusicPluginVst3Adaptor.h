// Turns a host-independent MusicPlugin into a single-component VST 3 effect:
// one object that is the audio processor and its own edit controller.
//
// The processor side owns the plug-in that processes audio; every access to
// it holds the adaptor's lock, which process() takes for each block. Host
// parameter changes reach it only through the process queues, at their
// sample offsets. The controller side keeps a mirror of the plug-in for the
// host's reads, the texts and the editor, behind a lock of its own, so that
// nothing the user interface does holds up audio.
//
// One class, one factory entry; its sides live in their own files:
// MusicPluginVst3Processor.cpp (IComponent, IAudioProcessor),
// MusicPluginVst3Controller.cpp (IEditController, the editor) and
// Vst3ParameterChanges (the process queues).
#pragma once

#include "framework/BlockSlicer.h"
#include "instance/EntryGuard.h"
#include "instance/PluginInstance.h"
#include "platform/EditSink.h"
#include "platform/Mutex.h"
#include "vst3/Vst3Abi.h"
#include "vst3/Vst3ParameterChanges.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EditorSession;
class MusicPluginGuiVst3View;
class MusicPlugin;
class MusicPluginGui;
class Param;
class ParameterList;
struct Preset;

namespace vst3 {

// IComponent and IEditController both have setState and getState with one
// signature; each table gets its own through these.
class ComponentStateMethods : public IComponent {
public:
    tresult PLUGIN_API setState(IBStream* state) final { return componentSetState(state); }
    tresult PLUGIN_API getState(IBStream* state) final { return componentGetState(state); }

protected:
    virtual tresult componentSetState(IBStream* state) noexcept = 0;
    virtual tresult componentGetState(IBStream* state) noexcept = 0;
};

class ControllerStateMethods : public IEditController {
public:
    tresult PLUGIN_API setState(IBStream* state) final { return controllerSetState(state); }
    tresult PLUGIN_API getState(IBStream* state) final { return controllerGetState(state); }

protected:
    virtual tresult controllerSetState(IBStream* state) noexcept = 0;
    virtual tresult controllerGetState(IBStream* state) noexcept = 0;
};

} // namespace vst3

class MusicPluginVst3Adaptor final : public vst3::ComponentStateMethods,
                                     public vst3::IAudioProcessor,
                                     public vst3::IProcessContextRequirements,
                                     public vst3::ControllerStateMethods,
                                     private EditSink {
public:
    using PluginMaker = std::function<std::unique_ptr<MusicPlugin>()>;
    // Makes the editor of a mirror plug-in; empty, or making none: no editor.
    using EditorMaker = std::function<std::unique_ptr<MusicPluginGui>(MusicPlugin& mirror)>;

    // Makes the plug-in twice: the one that processes audio and the
    // controller's mirror.
    MusicPluginVst3Adaptor(const PluginMaker& makePlugin, EditorMaker makeEditor);

    MusicPluginVst3Adaptor(const MusicPluginVst3Adaptor&) = delete;
    MusicPluginVst3Adaptor& operator=(const MusicPluginVst3Adaptor&) = delete;

    // FUnknown
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override;
    vst3::uint32 PLUGIN_API release() override;

    // IPluginBase, shared by both sides
    vst3::tresult PLUGIN_API initialize(vst3::FUnknown* context) override;
    vst3::tresult PLUGIN_API terminate() override;

    // IComponent
    vst3::tresult PLUGIN_API getControllerClassId(vst3::TUID classId) override;
    vst3::tresult PLUGIN_API setIoMode(vst3::IoMode mode) override;
    vst3::int32 PLUGIN_API getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult PLUGIN_API getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                        vst3::BusInfo& bus) override;
    vst3::tresult PLUGIN_API getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
    vst3::tresult PLUGIN_API activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                         vst3::TBool state) override;
    vst3::tresult PLUGIN_API setActive(vst3::TBool state) override;

    // IAudioProcessor
    vst3::tresult PLUGIN_API setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
    vst3::tresult PLUGIN_API getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                               vst3::SpeakerArrangement& arr) override;
    vst3::tresult PLUGIN_API canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
    vst3::uint32 PLUGIN_API getLatencySamples() override;
    vst3::tresult PLUGIN_API setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult PLUGIN_API setProcessing(vst3::TBool state) override;
    vst3::tresult PLUGIN_API process(vst3::ProcessData& data) override;
    vst3::uint32 PLUGIN_API getTailSamples() override;

    // IProcessContextRequirements: the tempo, the only context field read.
    vst3::uint32 PLUGIN_API getProcessContextRequirements() override;

    // IEditController
    vst3::tresult PLUGIN_API setComponentState(vst3::IBStream* state) override;
    vst3::int32 PLUGIN_API getParameterCount() override;
    vst3::tresult PLUGIN_API getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult PLUGIN_API getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                   vst3::String128 string) override;
    vst3::tresult PLUGIN_API getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                   vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue PLUGIN_API normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
    vst3::ParamValue PLUGIN_API plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
    vst3::ParamValue PLUGIN_API getParamNormalized(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult PLUGIN_API setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* PLUGIN_API createView(vst3::FIDString name) override;

    // The editor view is gone; the next createView may make one again.
    void viewClosed() { view = nullptr; }

private:
    ~MusicPluginVst3Adaptor();

    vst3::tresult componentSetState(vst3::IBStream* state) noexcept override;
    vst3::tresult componentGetState(vst3::IBStream* state) noexcept override;
    vst3::tresult controllerSetState(vst3::IBStream* state) noexcept override;
    vst3::tresult controllerGetState(vst3::IBStream* state) noexcept override;

    bool audioUsable(const vst3::ProcessData& data) const;
    void readHostTempo(const vst3::ProcessContext* context);
    // Our part of a state stream (StoredState): its first program into the
    // mirror and, toProcessor, the bank into the plug-in that processes audio.
    vst3::tresult restoreState(vst3::IBStream* state, bool toProcessor) noexcept;
    const Param* mirrorParam(vst3::ParamID id) const;
    vst3::int32 stepCount(vst3::ParamID id) const;

    std::atomic<vst3::uint32> references{1};

    // Processor side, behind the instance's lock.
    using Stage = EntryGuard::Stage;
    using Stages = EntryGuard::Stages;
    PluginInstance instance;
    ChannelSlice slice;
    Vst3ParameterChanges changes;
    EntryGuard guard;

    // Controller side, behind mirrorMutex.
    Mutex mirrorMutex;
    std::unique_ptr<MusicPlugin> mirror;
    // Fixed at construction, read without a lock.
    struct ParamFacts {
        vst3::int32 stepCount;
        vst3::int32 flags;
        double defaultNormalized;
    };
    std::vector<ParamFacts> facts;
    vst3::IComponentHandler* handler = nullptr;

    // The editor: made at the first createView and kept, since the GUI
    // listens to the mirror's parameters for as long as both live. One view
    // at a time shows it.
    void beginEdit(int32_t parameterIndex) override;
    void performEdit(int32_t parameterIndex, float normalizedValue) override;
    void endEdit(int32_t parameterIndex) override;
    // To the open view, which asks its frame.
    void requestResize(int width, int height) override;
    enum class EditStep { begin, perform, end };
    // Calls the component handler, with no lock held.
    void tellHost(EditStep step, int32_t parameterIndex) noexcept;
    EditorMaker makeEditor;
    std::unique_ptr<MusicPluginGui> gui;
    std::unique_ptr<EditorSession> session;
    // The one view at a time, while it lives.
    MusicPluginGuiVst3View* view = nullptr;
};
