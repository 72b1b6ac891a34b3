/*
 * Plays the host's side of VST 3 for the tests: it loads a bundle's module, creates and prepares
 * an instance, feeds it blocks and serves its editor. Vst3Module brackets the module's use with
 * the entry and exit calls, and Vst3Instance, made from its factory, must be gone before the
 * module is. The streams, queues and handler are plain in-memory objects that record what the
 * plug-in does with them, so that a test can read it afterwards. For the editor, openView(),
 * serve() and closeView() are meant to be called in that order.
 */
#include "tests/vst3/Vst3Host.h"

#include "tests/reliability/HostWindow.h"

#include "vst3/Vst3Text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#if !defined(_WIN32)
#include <poll.h>
#endif

using namespace vst3;

namespace {

using GetFactory = IPluginFactory*(PLUGIN_API*)();
#if defined(_WIN32)
using ModuleCall = bool(PLUGIN_API*)();
#else
using ModuleEntryCall = bool(PLUGIN_API*)(void*);
using ModuleCall = bool(PLUGIN_API*)();
#endif

// Turns "/plugins/Borvane5.vst3/" into "Borvane5": trailing separators go first, or the search for
// the last one would leave an empty name. A name that is nothing but the suffix is kept whole.
std::string baseName(const std::string& bundle)
{
    std::string name = bundle;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const std::string suffix = ".vst3";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

} // namespace

// The binary carries the bundle's own name, so a renamed bundle is looked up under its new name.
std::string Vst3Module::modulePath(const std::string& bundle)
{
#if defined(_WIN64)
    return bundle + "/Contents/x86_64-win/" + baseName(bundle) + ".vst3";
#elif defined(_WIN32)
    return bundle + "/Contents/x86-win/" + baseName(bundle) + ".vst3";
#elif defined(__aarch64__)
    return bundle + "/Contents/aarch64-linux/" + baseName(bundle) + ".so";
#else
    return bundle + "/Contents/x86_64-linux/" + baseName(bundle) + ".so";
#endif
}

Vst3Module::Vst3Module(const std::string& bundle) : shared(std::make_unique<SharedLibrary>(modulePath(bundle)))
{
    auto getFactory = reinterpret_cast<GetFactory>(shared->findSymbol("GetPluginFactory"));
    if (!getFactory)
        throw std::runtime_error(shared->getPath() + " does not export GetPluginFactory");
#if !defined(_WIN32)
    // Checked before the entry call, so a module that could not be exited again is never entered.
    if (!shared->findSymbol("ModuleExit"))
        throw std::runtime_error(shared->getPath() + " does not export ModuleExit");
#endif
    if (!callEntry())
        throw std::runtime_error("the module's entry call failed");
    pluginFactory = getFactory();
    if (!pluginFactory)
        throw std::runtime_error("GetPluginFactory returned null");
}

Vst3Module::~Vst3Module()
{
    // The factory's code lives in the module, so it is released before the exit call. The library
    // is a member and therefore still there for both.
    if (pluginFactory)
        pluginFactory->release();
    callExit();
}

bool Vst3Module::callEntry() const
{
#if defined(_WIN32)
    auto entry = reinterpret_cast<ModuleCall>(shared->findSymbol("InitDll"));
    // The entry function is optional on Windows, so a missing one counts as success; elsewhere a
    // missing ModuleEntry is a failure.
    return !entry || entry();
#else
    auto entry = reinterpret_cast<ModuleEntryCall>(shared->findSymbol("ModuleEntry"));
    return entry && entry(nullptr);
#endif
}

bool Vst3Module::callExit() const
{
#if defined(_WIN32)
    auto exit = reinterpret_cast<ModuleCall>(shared->findSymbol("ExitDll"));
#else
    auto exit = reinterpret_cast<ModuleCall>(shared->findSymbol("ModuleExit"));
#endif
    // False when the function is missing as well as when it reports failure.
    return exit && exit();
}

// ---- stream ----------------------------------------------------------------

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytes < 0 || !buffer)
        return kInvalidArgument;
    const size_t available = position < data.size() ? data.size() - position : 0;
    // A read is cut to what is left and to readLimit and still succeeds: with 10 bytes, position 8
    // and 4 asked for, it copies 2. At the end it gives 0 bytes and kResultOk, so a reader has to
    // look at numBytesRead.
    const size_t n = std::min({available, static_cast<size_t>(numBytes), static_cast<size_t>(readLimit)});
    std::memcpy(buffer, data.data() + position, n);
    position += n;
    if (numBytesRead)
        *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytes < 0 || !buffer)
        return kInvalidArgument;
    // Grows only when the write passes the end: 4 bytes at position 8 of 10 make it 12. Writing
    // inside the data overwrites and keeps the rest.
    if (data.size() < position + static_cast<size_t>(numBytes))
        data.resize(position + static_cast<size_t>(numBytes));
    std::memcpy(&data[position], buffer, static_cast<size_t>(numBytes));
    position += static_cast<size_t>(numBytes);
    if (numBytesWritten)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<int64>(position)
                                                                   : static_cast<int64>(data.size());
    // An unknown mode has been given the end as its base above, so it is turned away here together
    // with a target before 0. A position past the end is allowed; a later write fills the gap with
    // zero bytes.
    if (mode < kIBSeekSet || mode > kIBSeekEnd || base + pos < 0)
        return kInvalidArgument;
    position = static_cast<size_t>(base + pos);
    if (result)
        *result = static_cast<int64>(position);
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
    if (!pos)
        return kInvalidArgument;
    *pos = static_cast<int64>(position);
    return kResultOk;
}

// ---- parameter changes -------------------------------------------------------

tresult PLUGIN_API ParamQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || static_cast<size_t>(index) >= points.size())
        return kResultFalse;
    sampleOffset = points[static_cast<size_t>(index)].first;
    value = points[static_cast<size_t>(index)].second;
    return kResultOk;
}

tresult PLUGIN_API ParamQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    index = static_cast<int32>(points.size());
    // Points stay in the order they are added and are not sorted by offset, so the caller has to
    // add them in the order the plug-in should see.
    points.emplace_back(sampleOffset, value);
    return kResultOk;
}

IParamValueQueue* PLUGIN_API ParamChanges::getParameterData(int32 index)
{
    // The queue stays owned by this object and no reference is added for the caller.
    return index >= 0 && static_cast<size_t>(index) < queues.size() ? queues[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

IParamValueQueue* PLUGIN_API ParamChanges::addParameterData(const ParamID& id, int32& index)
{
    // One queue per parameter: adding ID 3 at offset 90 and again at 1000 gives one queue with two
    // points. The queues are held by pointer, so one already handed out stays valid when the
    // vector grows.
    for (size_t i = 0; i < queues.size(); ++i) {
        if (queues[i]->id == id) {
            index = static_cast<int32>(i);
            return queues[i].get();
        }
    }
    index = static_cast<int32>(queues.size());
    queues.push_back(std::make_unique<ParamQueue>(id));
    return queues.back().get();
}

void ParamChanges::add(ParamID id, int32 offset, ParamValue value)
{
    int32 index = 0;
    int32 point = 0;
    addParameterData(id, index)->addPoint(offset, value, point);
}

// ---- handler and context -------------------------------------------------------

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID id)
{
    log.push_back("begin " + std::to_string(id));
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue valueNormalized)
{
    char value[32];
    // Gives the short form "0.5" where std::to_string would write "0.500000". It rounds to six
    // digits, which is why performed keeps the exact value.
    std::snprintf(value, sizeof value, "%.6g", valueNormalized);
    log.push_back("perform " + std::to_string(id) + " " + value);
    performed.emplace_back(id, valueNormalized);
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID id)
{
    log.push_back("end " + std::to_string(id));
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags)
{
    log.push_back("restart " + std::to_string(flags));
    return kResultOk;
}

tresult PLUGIN_API HostApplication::getName(String128 name)
{
    copyToUtf16(name, 128, "Borvane5 VST 3 test host");
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kNoInterface;
}

// ---- instance --------------------------------------------------------------------

Vst3Instance::Vst3Instance(const Vst3Module& module, const Uid& cid)
{
    void* obj = nullptr;
    if (module.factory()->createInstance(cid.data(), IComponent_iid.data(), &obj) != kResultOk || !obj)
        throw std::runtime_error("createInstance failed");
    component = static_cast<IComponent*>(obj);
    // The interfaces are asked for only after initialize, and the context passed here is a member,
    // so it lives as long as the instance does.
    if (component->initialize(&context) != kResultOk)
        throw std::runtime_error("initialize failed");
    // Both queries go to the component itself, as the plug-in is expected to be one object with
    // all three interfaces. Each success adds a reference, which the destructor gives back.
    if (component->queryInterface(IAudioProcessor_iid.data(), &obj) == kResultOk)
        processor = static_cast<IAudioProcessor*>(obj);
    if (component->queryInterface(IEditController_iid.data(), &obj) == kResultOk)
        controller = static_cast<IEditController*>(obj);
    if (!processor || !controller)
        throw std::runtime_error("the component is not its own processor and controller");
    controller->setComponentHandler(&handler);
}

Vst3Instance::~Vst3Instance()
{
    // Undoes setUp() in reverse, and also runs when setUp() was never called. The handler and
    // context are destroyed after this body, so terminate can still let go of them.
    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
    controller->release();
    processor->release();
    component->release();
}

void Vst3Instance::setUp(double sampleRate, int32_t maxBlock)
{
    // Buses, arrangement and setup are settled while the component is inactive; processing starts
    // last. Results are not checked, so a refusal shows only in what follows. Later blocks must
    // not exceed maxBlock frames.
    component->activateBus(kAudio, kInput, 0, 1);
    component->activateBus(kAudio, kOutput, 0, 1);
    SpeakerArrangement in = kStereo, out = kStereo;
    processor->setBusArrangements(&in, 1, &out, 1);
    ProcessSetup setup{kRealtime, kSample32, maxBlock, sampleRate};
    processor->setupProcessing(setup);
    component->setActive(1);
    processor->setProcessing(1);
}

tresult processBlock(IAudioProcessor* processor, const float* const* inputs, float* const* outputs, int32_t frames,
                     IParameterChanges* changes, ProcessContext* context)
{
    // The bus structure takes non-const pointers even for input, hence the casts. Everything here
    // lives on the stack, which the allocation test relies on when it counts around this call.
    float* in[2] = {const_cast<float*>(inputs[0]), const_cast<float*>(inputs[1])};
    float* out[2] = {outputs[0], outputs[1]};
    AudioBusBuffers input{};
    input.numChannels = 2;
    input.channelBuffers32 = in;
    AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = out;
    // Zeroed so that what is not set below, such as output parameter changes and events, reads as
    // absent. The buses are passed even for a flush of 0 frames.
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = changes;
    data.processContext = context;
    return processor->process(data);
}

// ---- editor --------------------------------------------------------------------

namespace {
#if defined(_WIN32)
// Local to this file, so the editor test can have a constant of the same name.
constexpr const char* platformType = kPlatformTypeHWND;
#else
constexpr const char* platformType = kPlatformTypeX11EmbedWindowID;
#endif
} // namespace

void serve(HostWindow& parent, PlugFrame& frame, int times)
{
    for (int i = 0; i < times; ++i) {
        parent.pump();
#if !defined(_WIN32)
        RunLoop& loop = frame.loop;
        if (loop.handler) {
            pollfd p{loop.fd, POLLIN, 0};
            // Waits at most 2 ms for the descriptor, so a quiet editor does not stall the test.
            if (poll(&p, 1, 2) > 0)
                loop.handler->onFDIsSet(loop.fd);
        }
        // Looked up again after the handler ran, as that call may have changed the registration.
        // The tick comes once per round whatever the interval, so times is also the number of
        // ticks.
        if (loop.timer)
            loop.timer->onTimer();
#else
        (void)frame;
#endif
        parent.pump();
    }
}

IPlugView* openView(Vst3Instance& instance, HostWindow& parent, PlugFrame& frame)
{
    IPlugView* view = instance.controller->createView(kEditorViewType);
    if (!view)
        return nullptr;
    // The frame comes before attaching because the view gets its run loop from it. On success the
    // caller owns the view's one reference and ends it with closeView().
    view->setFrame(&frame);
    if (view->attached(parent.parentHandle(), platformType) != kResultOk) {
        // The view was never attached, so it is let go without removed().
        view->setFrame(nullptr);
        view->release();
        return nullptr;
    }
    return view;
}

void closeView(IPlugView* view)
{
    // Detaching comes first, while the view still has the frame and can unregister from its run
    // loop.
    view->removed();
    view->setFrame(nullptr);
    view->release();
}
