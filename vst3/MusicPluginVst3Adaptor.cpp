#include "vst3/MusicPluginVst3Adaptor.h"

#include "framework/MusicPlugin.h"
#include "instance/RealtimeScope.h"
#include "instance/StoredState.h"
#include "gui/MusicPluginGui.h"
#include "platform/EditorSession.h"
#include "vst3/MusicPluginGuiVst3View.h"
#include "vst3/Vst3Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

using namespace vst3;

namespace {

bool isNormalized(double value)
{
    return value >= 0.0 && value <= 1.0;
}

bool writeBytes(IBStream* stream, const char* source, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const int32 ask = static_cast<int32>(std::min<size_t>(size - done, 1u << 20));
        int32 put = 0;
        if (stream->write(const_cast<char*>(source + done), ask, &put) != kResultOk || put <= 0 || put > ask)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

} // namespace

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

// ---- IComponent ----------------------------------------------------------------

tresult PLUGIN_API MusicPluginVst3Adaptor::getControllerClassId(TUID /*classId*/)
{
    return kNotImplemented;  // this object is its own controller
}

tresult PLUGIN_API MusicPluginVst3Adaptor::setIoMode(IoMode /*mode*/)
{
    return kNotImplemented;
}

int32 PLUGIN_API MusicPluginVst3Adaptor::getBusCount(MediaType type, BusDirection dir)
{
    return type == kAudio && (dir == kInput || dir == kOutput) ? 1 : 0;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
    if (type != kAudio || (dir != kInput && dir != kOutput) || index != 0)
        return kInvalidArgument;
    bus = BusInfo{};
    bus.mediaType = kAudio;
    bus.direction = dir;
    bus.channelCount = 2;
    copyToUtf16(bus.name, 128, dir == kInput ? "Stereo In" : "Stereo Out");
    bus.busType = kMain;
    bus.flags = kDefaultActive;
    return kResultOk;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::activateBus(MediaType type, BusDirection dir, int32 index, TBool /*state*/)
{
    return type == kAudio && (dir == kInput || dir == kOutput) && index == 0 ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::setActive(TBool state)
{
    return guard.callIn(Stages::from(Stage::initialised), tresult{kResultFalse}, [&] {
        MutexLock lock(instance.getMutex());
        if (state) {
            guard.step(Stage::initialised, Stage::active);
            return kResultOk;
        }
        // Switched off (hosts do so also when they never switched on): the
        // filters forget their history, as a VST 2 suspend.
        guard.enter(Stage::initialised);
        instance.getPlugin().suspend();
        return kResultOk;
    });
}

tresult MusicPluginVst3Adaptor::componentGetState(IBStream* state) noexcept
{
    if (!state)
        return kInvalidArgument;
    try {
        const bool written = StoredState::write(instance.captureBank(), [state](const char* bytes, size_t size) {
            return writeBytes(state, bytes, size);
        });
        return written ? kResultOk : kResultFalse;
    } catch (...) {
        return kInternalError;
    }
}

tresult MusicPluginVst3Adaptor::componentSetState(IBStream* state) noexcept
{
    return restoreState(state, true);
}

tresult MusicPluginVst3Adaptor::restoreState(IBStream* state, bool toProcessor) noexcept
{
    if (!state)
        return kInvalidArgument;
    try {
        // Read and parsed without the lock; only swapping the bank in and
        // loading its first program holds up audio.
        StoredState::Read read = StoredState::read([state](char* target, size_t size) -> int64_t {
            const int32 ask = static_cast<int32>(std::min<size_t>(size, 1u << 20));
            int32 got = 0;
            if (state->read(target, ask, &got) != kResultOk || got < 0)
                return -1;
            return got;
        });
        if (read.outcome != StoredState::Outcome::bank)
            return read.outcome == StoredState::Outcome::empty ? kResultOk : kResultFalse;
        // The mirror shows the first program, the one the processor loads.
        Preset current = read.bank.empty() ? Preset{"Default", {}} : read.bank.front();
        if (toProcessor)
            instance.restoreBank(std::move(read.bank));
        MutexLock lock(mirrorMutex);
        mirror->getParameters().loadValues(current);
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

// ---- IAudioProcessor -----------------------------------------------------------

tresult PLUGIN_API MusicPluginVst3Adaptor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                              SpeakerArrangement* outputs, int32 numOuts)
{
    const bool stereo = numIns == 1 && numOuts == 1 && inputs && outputs && inputs[0] == kStereo &&
                        outputs[0] == kStereo;
    return stereo ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    if ((dir != kInput && dir != kOutput) || index != 0)
        return kInvalidArgument;
    arr = kStereo;
    return kResultOk;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API MusicPluginVst3Adaptor::getLatencySamples()
{
    return 0;
}

tresult PLUGIN_API MusicPluginVst3Adaptor::setupProcessing(ProcessSetup& setup)
{
    try {
        if (setup.symbolicSampleSize != kSample32)
            return kResultFalse;
        const double rate = setup.sampleRate;
        {
            MutexLock lock(instance.getMutex());
            RealParam& param = instance.getPlugin().getSampleRate();
            // Only while inactive.
            if (!guard.in(Stage::created | Stage::initialised) || !(rate >= param.getMin() && rate <= param.getMax()))
                return kResultFalse;
            param.setValue(rate);
        }
        // The editor draws its curves for the rate the audio runs at.
        MutexLock lock(mirrorMutex);
        mirror->getSampleRate().setValue(rate);
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

tresult PLUGIN_API MusicPluginVst3Adaptor::setProcessing(TBool /*state*/)
{
    return kResultOk;
}

uint32 PLUGIN_API MusicPluginVst3Adaptor::getTailSamples()
{
    return kNoTail;
}

bool MusicPluginVst3Adaptor::audioUsable(const ProcessData& data) const
{
    if (data.symbolicSampleSize != kSample32 || data.numInputs < 1 || data.numOutputs < 1 || !data.inputs ||
        !data.outputs)
        return false;
    const AudioBusBuffers& in = data.inputs[0];
    const AudioBusBuffers& out = data.outputs[0];
    return in.numChannels >= 2 && out.numChannels >= 2 && in.channelBuffers32 && out.channelBuffers32 &&
           in.channelBuffers32[0] && in.channelBuffers32[1] && out.channelBuffers32[0] && out.channelBuffers32[1];
}

uint32 PLUGIN_API MusicPluginVst3Adaptor::getProcessContextRequirements()
{
    return kNeedTempo;
}

void MusicPluginVst3Adaptor::readHostTempo(const ProcessContext* context)
{
    if (context && (context->state & kTempoValid))
        instance.getPlugin().takeHostTempo(context->tempo);
}

tresult PLUGIN_API MusicPluginVst3Adaptor::process(ProcessData& data)
{
    try {
        // Active, processing or not: hosts need not call setProcessing.
        if (!guard.in(Stage::active | Stage::processing))
            return kResultFalse;
        const RealtimeScope realtime;
        const AudioLock lock(instance.getMutex());
        readHostTempo(data.processContext);
        // Without usable audio (a flush, missing buffers) the block only
        // delivers its parameter changes.
        const bool usable = data.numSamples > 0 && audioUsable(data);
        const int32 frames = usable ? data.numSamples : 0;
        const size_t points = changes.start(data.inputParameterChanges, instance.getPlugin().getParameters());
        const float* const* inputs = usable ? data.inputs[0].channelBuffers32 : nullptr;
        float* const* outputs = usable ? data.outputs[0].channelBuffers32 : nullptr;
        processInSlices(
            frames, points, [this](size_t) { return changes.nextOffset(); }, [this](size_t) { changes.applyNext(); },
            [&](int32_t start, int32_t count) { slice.process(instance.getPlugin(), inputs, outputs, start, count); });
        if (usable)
            data.outputs[0].silenceFlags = 0;
        return kResultOk;
    } catch (...) {
        return kInternalError;
    }
}

// ---- the merged parameter queues ---------------------------------------------

MusicPluginVst3Adaptor::ParameterChanges::ParameterChanges(size_t parameterCount) : cursors(parameterCount) {}

bool MusicPluginVst3Adaptor::ParameterChanges::load(Cursor& cursor) noexcept
{
    while (cursor.next < cursor.count) {
        int32 offset = 0;
        ParamValue value = 0;
        if (cursor.queue->getPoint(cursor.next++, offset, value) == kResultOk) {
            cursor.offset = offset;
            cursor.value = value;
            return true;
        }
    }
    return false;
}

size_t MusicPluginVst3Adaptor::ParameterChanges::start(vst3::IParameterChanges* hostChanges,
                                                       const ParameterList& parameters) noexcept
{
    used = 0;
    if (!hostChanges)
        return 0;
    size_t points = 0;
    const int32 queues = hostChanges->getParameterCount();
    // Each known ID appears at most once, so there is a cursor for each.
    for (int32 i = 0; i < queues && used < cursors.size(); ++i) {
        IParamValueQueue* queue = hostChanges->getParameterData(i);
        if (!queue)
            continue;
        const ParamID id = queue->getParameterId();
        Param* param = id < static_cast<ParamID>(parameters.size()) ? parameters.get(static_cast<int32_t>(id)) : nullptr;
        const int32 count = queue->getPointCount();
        if (!param || count <= 0)
            continue;
        Cursor& cursor = cursors[used];
        cursor = Cursor{queue, param, count, 0, 0, 0.0};
        if (!load(cursor))
            continue;
        ++used;
        points += static_cast<size_t>(count);
    }
    return points;
}

int64_t MusicPluginVst3Adaptor::ParameterChanges::nextOffset() noexcept
{
    chosen = used;
    for (size_t i = 0; i < used; ++i) {
        if (cursors[i].next < 0)
            continue;
        if (chosen == used || cursors[i].offset < cursors[chosen].offset)
            chosen = i;
    }
    // Points that could not be read leave nothing to apply: at once, no cut.
    return chosen == used ? std::numeric_limits<int64_t>::min() : cursors[chosen].offset;
}

void MusicPluginVst3Adaptor::ParameterChanges::applyNext() noexcept
{
    if (chosen >= used)
        return;
    Cursor& cursor = cursors[chosen];
    if (isNormalized(cursor.value))
        cursor.param->setNormalized(cursor.value);
    // An exhausted queue is marked so that nextOffset passes it by.
    if (!load(cursor))
        cursor.next = -1;
    chosen = used;
}

// ---- IEditController -----------------------------------------------------------

tresult PLUGIN_API MusicPluginVst3Adaptor::setComponentState(IBStream* state)
{
    // setState has already brought the mirror in line; a host that hands the
    // controller the state alone gets it applied to the mirror.
    return restoreState(state, false);
}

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

const Param* MusicPluginVst3Adaptor::mirrorParam(ParamID id) const
{
    return id < facts.size() ? mirror->getParameters().get(static_cast<int32_t>(id)) : nullptr;
}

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
            MutexLock lock(mirrorMutex);
            const Param* param = mirror->getParameters().get(paramIndex);
            name = param->getName();
            label = param->getLabel();
        }
        info = ParameterInfo{};
        info.id = static_cast<ParamID>(paramIndex);
        copyToUtf16(info.title, 128, name);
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
    const double n = std::clamp(valueNormalized, 0.0, 1.0);
    return std::min<double>(steps, std::floor(n * (steps + 1)));
}

ParamValue PLUGIN_API MusicPluginVst3Adaptor::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    const int32 steps = stepCount(id);
    if (steps <= 0 || std::isnan(plainValue))
        return plainValue;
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
    if (newHandler)
        newHandler->addRef();
    IComponentHandler* old = nullptr;
    {
        MutexLock lock(mirrorMutex);
        old = handler;
        handler = newHandler;
    }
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
        h = handler;
        if (h)
            h->addRef();
        value = mirrorParam(id)->getNormalized();
    }
    if (!h)
        return;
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
    if (!makeEditor || viewOpen || !name || std::strcmp(name, kEditorViewType) != 0)
        return nullptr;
    try {
        if (!session) {
            // The GUI registers with the mirror's parameters, which the host
            // may change from any thread under the mirror's lock.
            MutexLock lock(mirrorMutex);
            gui = makeEditor(*mirror);
            if (!gui)
                return nullptr;
            session = std::make_unique<EditorSession>(*gui, &mirrorMutex, static_cast<EditSink&>(*this));
        }
        auto* view = new MusicPluginGuiVst3View(*this, *session);
        viewOpen = true;
        return view;
    } catch (...) {
        return nullptr;
    }
}
