// A small VST 3 host that loads the built bundle the way hosts do and checks
// what only VST 3 has: the factory and its classes, the interfaces' slots,
// buses, parameters and texts, the state's streams, host misuse. The shared
// host scenarios (tests/scenarios) check its audio and its bank text
// against the VST 2 library of the same build.
//
//   vst3hosttest BUNDLE VST2LIBRARY [--editor]
//   vst3hosttest --values BUNDLE ID=TEXT...   print ID=value for each text as
//                                             the plug-in reads it, in a host's
//                                             plain terms (normalizedParamToPlain)
//
// Plain C++ so that it also cross-compiles and runs the DLLs under Wine.
#include "tests/reliability/HostChecks.h"
#include "tests/reliability/PluginHost.h"
#include "tests/vst3/Vst3EditorTest.h"
#include "tests/vst3/Vst3Host.h"
#include "vst3/Vst3Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vst3;

namespace {

const Vst3Module* module = nullptr;
const PluginLibrary* vst2 = nullptr;
std::string bundlePath;
Uid classId{0, 0, 0, 0};

constexpr int numParams = 31;
constexpr double rate = 44100.0;

std::string text(const char16_t* units, size_t capacity)
{
    return utf16ToUtf8(units, capacity);
}

std::u16string u16(const std::string& s)
{
    std::vector<char16_t> buffer(s.size() + 1);
    copyToUtf16(buffer.data(), buffer.size(), s);
    return std::u16string(buffer.data());
}

// The four words of an ID as its text form, from the platform's byte order.
std::string uidText(const char* b)
{
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[i])); };
    const auto be = [&](int at) { return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3); };
#if defined(_WIN32)
    const uint32_t w1 = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    const uint32_t w2 = (byte(4) | byte(5) << 8) << 16 | byte(6) | byte(7) << 8;
#else
    const uint32_t w1 = be(0), w2 = be(4);
#endif
    char out[33];
    std::snprintf(out, sizeof out, "%08X%08X%08X%08X", w1, w2, be(8), be(12));
    return out;
}

// Stereo input and output buffers.
struct Signal {
    explicit Signal(size_t frames) : left(frames), right(frames), outLeft(frames), outRight(frames) {}
    const float* in[2] = {nullptr, nullptr};
    float* out[2] = {nullptr, nullptr};
    const float* const* inputs(size_t at) { return in[0] = &left[at], in[1] = &right[at], in; }
    float* const* outputs(size_t at) { return out[0] = &outLeft[at], out[1] = &outRight[at], out; }
    std::vector<float> left, right, outLeft, outRight;
};

struct Change {
    int index;
    int offset;
    float value;
};

// Every band at work, each design, some compensation off.
std::vector<Change> busySetting()
{
    std::vector<Change> changes{{0, 0, 0.6f}};
    for (int b = 0; b < 5; ++b) {
        const int base = 1 + 6 * b;
        changes.push_back({base + 0, 0, 0.15f + 0.17f * static_cast<float>(b)});
        changes.push_back({base + 1, 0, b % 2 ? 0.3f : 0.8f});
        changes.push_back({base + 2, 0, 0.35f + 0.1f * static_cast<float>(b)});
        changes.push_back({base + 3, 0, 0.0f});
        changes.push_back({base + 4, 0, b % 2 ? 0.0f : 1.0f});
        changes.push_back({base + 5, 0, static_cast<float>(b % 3) / 2.0f});
    }
    return changes;
}

std::string stateText(Vst3Instance& instance)
{
    MemoryStream stream;
    CHECK_EQ(instance.component->getState(&stream), kResultOk);
    return stream.data.size() >= 12 ? stream.data.substr(12) : std::string();
}

std::string stringByValue(IEditController* controller, ParamID id, double value)
{
    String128 s{};
    controller->getParamStringByValue(id, value, s);
    return text(s, 128);
}

// ---- scenarios ---------------------------------------------------------------

void factoryAndClasses()
{
    IPluginFactory* factory = module->factory();
    PFactoryInfo info{};
    CHECK_EQ(factory->getFactoryInfo(&info), kResultOk);
    CHECK_EQ(std::string(info.vendor), "Kestro @ Veltrimonics");
    CHECK(info.flags & kUnicode);
    CHECK_EQ(factory->countClasses(), 1);

    PClassInfo c{};
    CHECK_EQ(factory->getClassInfo(0, &c), kResultOk);
    CHECK_EQ(std::string(c.category), "Audio Module Class");
    CHECK_EQ(std::string(c.name), "Borvane5");
    CHECK_EQ(c.cardinality, kManyInstances);
    CHECK(factory->getClassInfo(1, &c) != kResultOk);
    std::memcpy(classId.bytes.data(), c.cid, 16);

    void* obj = nullptr;
    CHECK_EQ(factory->queryInterface(IPluginFactory3_iid.data(), &obj), kResultOk);
    auto* factory3 = static_cast<IPluginFactory3*>(obj);
    PClassInfo2 c2{};
    CHECK_EQ(factory3->getClassInfo2(0, &c2), kResultOk);
    CHECK_EQ(std::string(c2.subCategories), "Fx|EQ");
    CHECK_EQ(std::string(c2.vendor), "Kestro @ Veltrimonics");
    CHECK_EQ(std::string(c2.version), BORVANE_VERSION);
    CHECK_EQ(std::string(c2.sdkVersion).substr(0, 6), "VST 3.");
    CHECK_EQ(c2.classFlags, 0u);
    PClassInfoW cw{};
    CHECK_EQ(factory3->getClassInfoUnicode(0, &cw), kResultOk);
    CHECK_EQ(text(cw.name, 64), "Borvane5");
    CHECK_EQ(text(cw.vendor, 64), "Kestro @ Veltrimonics");
    CHECK(std::memcmp(cw.cid, c.cid, 16) == 0);
    factory3->release();

    // moduleinfo.json names the same class, in the text form of its ID.
    std::ifstream json(bundlePath + "/Contents/Resources/moduleinfo.json");
    std::stringstream content;
    content << json.rdbuf();
    CHECK(content.str().find("\"CID\": \"" + uidText(c.cid) + "\"") != std::string::npos);

    CHECK_EQ(factory->createInstance(IComponent_iid.data(), IComponent_iid.data(), &obj), kNoInterface);
    CHECK(obj == nullptr);
    CHECK_EQ(factory->createInstance(classId.data(), IPlugView_iid.data(), &obj), kNoInterface);
    CHECK(obj == nullptr);

    // A second entry and exit balance; hosts call GetPluginFactory again.
    CHECK(module->callEntry());
    CHECK(module->callExit());
    auto getFactory = reinterpret_cast<IPluginFactory*(PLUGIN_API*)()>(
        module->library().findSymbol("GetPluginFactory"));
    IPluginFactory* again = getFactory();
    CHECK(again == factory);
    again->release();
}

// Slot numbers of the layer's declarations, as the binary facts give them:
// a virtual member pointer holds the byte offset of its slot, plus 1 in the
// Itanium C++ ABI (GCC on x86 Linux and Windows); the ARM variant marks a
// virtual one in the adjustment instead.
template <typename Method>
long slotOf(Method method)
{
    struct {
        uintptr_t ptr;
        ptrdiff_t adjust;
    } raw;
    static_assert(sizeof(Method) == sizeof raw, "two-word member pointers");
    std::memcpy(&raw, &method, sizeof raw);
#if defined(__aarch64__) || defined(__arm__)
    return static_cast<long>(raw.ptr / sizeof(void*));
#else
    return static_cast<long>((raw.ptr - 1) / sizeof(void*));
#endif
}

void interfaceSlots()
{
    const struct {
        const char* name;
        long slot;
        long expected;
    } slots[] = {
        {"FUnknown::release", slotOf(&FUnknown::release), 2},
        {"IPluginBase::terminate", slotOf(&IPluginBase::terminate), 4},
        {"IPluginFactory::createInstance", slotOf(&IPluginFactory::createInstance), 6},
        {"IPluginFactory2::getClassInfo2", slotOf(&IPluginFactory2::getClassInfo2), 7},
        {"IPluginFactory3::setHostContext", slotOf(&IPluginFactory3::setHostContext), 9},
        {"IComponent::getControllerClassId", slotOf(&IComponent::getControllerClassId), 5},
        {"IComponent::getBusInfo", slotOf(&IComponent::getBusInfo), 8},
        {"IComponent::setActive", slotOf(&IComponent::setActive), 11},
        {"IComponent::getState", slotOf(&IComponent::getState), 13},
        {"IAudioProcessor::setBusArrangements", slotOf(&IAudioProcessor::setBusArrangements), 3},
        {"IAudioProcessor::setupProcessing", slotOf(&IAudioProcessor::setupProcessing), 7},
        {"IAudioProcessor::process", slotOf(&IAudioProcessor::process), 9},
        {"IAudioProcessor::getTailSamples", slotOf(&IAudioProcessor::getTailSamples), 10},
        {"IProcessContextRequirements::getProcessContextRequirements",
         slotOf(&IProcessContextRequirements::getProcessContextRequirements), 3},
        {"IEditController::setComponentState", slotOf(&IEditController::setComponentState), 5},
        {"IEditController::getParameterInfo", slotOf(&IEditController::getParameterInfo), 9},
        {"IEditController::getParamValueByString", slotOf(&IEditController::getParamValueByString), 11},
        {"IEditController::setParamNormalized", slotOf(&IEditController::setParamNormalized), 15},
        {"IEditController::createView", slotOf(&IEditController::createView), 17},
        {"IBStream::tell", slotOf(&IBStream::tell), 6},
        {"IParamValueQueue::getPoint", slotOf(&IParamValueQueue::getPoint), 5},
        {"IParameterChanges::addParameterData", slotOf(&IParameterChanges::addParameterData), 5},
        {"IComponentHandler::restartComponent", slotOf(&IComponentHandler::restartComponent), 6},
        {"IHostApplication::createInstance", slotOf(&IHostApplication::createInstance), 4},
        {"IPlugView::attached", slotOf(&IPlugView::attached), 4},
        {"IPlugView::getSize", slotOf(&IPlugView::getSize), 9},
        {"IPlugView::setFrame", slotOf(&IPlugView::setFrame), 12},
        {"IPlugView::checkSizeConstraint", slotOf(&IPlugView::checkSizeConstraint), 14},
        {"IPlugFrame::resizeView", slotOf(&IPlugFrame::resizeView), 3},
        {"IPlugViewContentScaleSupport::setContentScaleFactor",
         slotOf(&IPlugViewContentScaleSupport::setContentScaleFactor), 3},
        {"IRunLoop::registerTimer", slotOf(&IRunLoop::registerTimer), 5},
        {"IRunLoop::unregisterTimer", slotOf(&IRunLoop::unregisterTimer), 6},
        {"IEventHandler::onFDIsSet", slotOf(&IEventHandler::onFDIsSet), 3},
        {"ITimerHandler::onTimer", slotOf(&ITimerHandler::onTimer), 3},
    };
    for (const auto& s : slots)
        checkEqual(s.slot, s.expected, s.name, __LINE__);
}

void interfacesAndBuses()
{
    Vst3Instance instance(*module, classId);
    void* obj = nullptr;
    for (const Uid* iid : {&FUnknown_iid, &IPluginBase_iid, &IComponent_iid}) {
        CHECK_EQ(instance.component->queryInterface(iid->data(), &obj), kResultOk);
        CHECK(obj == instance.component);
        static_cast<FUnknown*>(obj)->release();
    }
    for (const Uid* iid : {&IConnectionPoint_iid, &IPlugView_iid, &IPluginFactory_iid}) {
        obj = &obj;
        CHECK_EQ(instance.component->queryInterface(iid->data(), &obj), kNoInterface);
        CHECK(obj == nullptr);
    }
    TUID controllerId{};
    CHECK(instance.component->getControllerClassId(controllerId) != kResultOk);

    // Validators fail a processor without the context requirements. Asked
    // by the ID as the binary facts write it and called through slot 3 of
    // the table the module hands out: the tempo, and nothing else.
    CHECK_EQ(uidText(IProcessContextRequirements_iid.data()), std::string("2A654303EF764E3D95B5FE83730EF6D0"));
    obj = nullptr;
    CHECK_EQ(instance.component->queryInterface(IProcessContextRequirements_iid.data(), &obj), kResultOk);
    if (obj) {
        using Requirements = uint32(PLUGIN_API*)(void*);
        const Requirements slot3 = (*static_cast<Requirements* const*>(obj))[3];
        CHECK_EQ(slot3(obj), 0x40u);
        static_cast<FUnknown*>(obj)->release();
    }

    IComponent* c = instance.component;
    CHECK_EQ(c->getBusCount(kAudio, kInput), 1);
    CHECK_EQ(c->getBusCount(kAudio, kOutput), 1);
    CHECK_EQ(c->getBusCount(kEvent, kInput), 0);
    CHECK_EQ(c->getBusCount(kEvent, kOutput), 0);
    for (BusDirection dir : {kInput, kOutput}) {
        BusInfo bus{};
        CHECK_EQ(c->getBusInfo(kAudio, dir, 0, bus), kResultOk);
        CHECK_EQ(bus.channelCount, 2);
        CHECK_EQ(bus.busType, kMain);
        CHECK_EQ(bus.direction, dir);
        CHECK(bus.flags & kDefaultActive);
        CHECK(!text(bus.name, 128).empty());
        CHECK(c->getBusInfo(kAudio, dir, 1, bus) != kResultOk);
        CHECK(c->getBusInfo(kEvent, dir, 0, bus) != kResultOk);
        SpeakerArrangement arrangement = 0;
        CHECK_EQ(instance.processor->getBusArrangement(dir, 0, arrangement), kResultOk);
        CHECK_EQ(arrangement, kStereo);
    }

    // Stereo to stereo only; anything else is refused, and stereo still holds.
    const struct {
        const char* name;
        std::vector<SpeakerArrangement> ins, outs;
        tresult expected;
    } arrangements[] = {
        {"stereo", {kStereo}, {kStereo}, kResultTrue},
        {"mono", {kMono}, {kMono}, kResultFalse},
        {"mono in", {kMono}, {kStereo}, kResultFalse},
        {"two inputs", {kStereo, kStereo}, {kStereo}, kResultFalse},
        {"no buses", {}, {}, kResultFalse},
        {"surround", {0x3F}, {0x3F}, kResultFalse},
    };
    for (const auto& a : arrangements) {
        std::vector<SpeakerArrangement> ins = a.ins, outs = a.outs;
        checkEqual(instance.processor->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                                          static_cast<int32>(outs.size())),
                   a.expected, a.name, __LINE__);
    }
    CHECK_EQ(instance.processor->canProcessSampleSize(kSample32), kResultTrue);
    CHECK_EQ(instance.processor->canProcessSampleSize(kSample64), kResultFalse);
    CHECK_EQ(instance.processor->getLatencySamples(), 0u);
    ProcessSetup doubles{kRealtime, kSample64, 512, rate};
    CHECK_EQ(instance.processor->setupProcessing(doubles), kResultFalse);
    ProcessSetup noRate{kRealtime, kSample32, 512, 0.0};
    CHECK_EQ(instance.processor->setupProcessing(noRate), kResultFalse);
}

void parametersAndTexts()
{
    Vst3Instance instance(*module, classId);
    Instance reference(*vst2);
    IEditController* controller = instance.controller;
    CHECK_EQ(controller->getParameterCount(), reference.numParams());
    ParameterInfo info{};
    CHECK(controller->getParameterInfo(-1, info) != kResultOk);
    CHECK(controller->getParameterInfo(numParams, info) != kResultOk);

    for (int i = 0; i < numParams; ++i) {
        const ParamID id = static_cast<ParamID>(i);
        CHECK_EQ(controller->getParameterInfo(i, info), kResultOk);
        CHECK_EQ(info.id, id);
        const std::string title = text(info.title, 128);
        // VST 2 shows the first 8 characters of the same names and labels.
        CHECK_EQ(title.substr(0, 8), reference.parameterText(effGetParamName, i));
        CHECK_EQ(text(info.units, 128), reference.parameterText(effGetParamLabel, i));
        CHECK(info.flags & kCanAutomate);
        CHECK(!(info.flags & kIsBypass));
        const bool isSwitch = title.find("bypass") != std::string::npos || title.find("compensate") != std::string::npos;
        const bool isList = title.find("type") != std::string::npos;
        CHECK_EQ(info.stepCount, isSwitch ? 1 : isList ? 2 : 0);
        CHECK_EQ(static_cast<bool>(info.flags & kIsList), isList);
        CHECK_EQ(info.defaultNormalizedValue, controller->getParamNormalized(id));

        for (double value : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
            const std::string shown = stringByValue(controller, id, value);
            reference.setParameter(i, static_cast<float>(value));
            const std::string vst2Shown = reference.parameterText(effGetParamDisplay, i);
            CHECK_EQ(shown.substr(0, 8), vst2Shown);
            // What a value shows reads back to a value that shows the same.
            std::u16string typed = u16(shown);
            ParamValue read = -1;
            CHECK_EQ(controller->getParamValueByString(id, &typed[0], read), kResultOk);
            CHECK_EQ(stringByValue(controller, id, read), shown);
        }
        // Reading and showing changed no value and told the host nothing.
        CHECK_EQ(controller->getParamNormalized(id), info.defaultNormalizedValue);
        std::u16string junk = u16("not a value");
        ParamValue untouched = 0.125;
        CHECK_EQ(controller->getParamValueByString(id, &junk[0], untouched), kResultFalse);
        CHECK_EQ(untouched, 0.125);
    }
    CHECK(instance.handler.log.empty());

    // Typed in the units shown, with the unit-aware reader.
    const struct {
        ParamID id;
        const char* typed;
        const char* shown;
    } typedTexts[] = {{1, "1 kHz", "1000"}, {1, "250hz", "250"}, {4, "on", "on"}, {6, "Orfanidis", "orfanidis"}, {6, "kestro b", "kestroB"}};
    for (const auto& t : typedTexts) {
        std::u16string typed = u16(t.typed);
        ParamValue read = -1;
        checkEqual(controller->getParamValueByString(t.id, &typed[0], read), kResultOk, t.typed, __LINE__);
        checkEqual(stringByValue(controller, t.id, read), std::string(t.shown), t.typed, __LINE__);
    }

    // Plain values of lists count their items; continuous ones stay 0..1.
    CHECK_EQ(controller->normalizedParamToPlain(6, 0.5), 1.0);
    CHECK_EQ(controller->normalizedParamToPlain(6, 1.0), 2.0);
    CHECK_EQ(controller->plainParamToNormalized(6, 2.0), 1.0);
    CHECK_EQ(controller->normalizedParamToPlain(1, 0.3), 0.3);

    // The host's own values reach the mirror and are not reported back.
    CHECK_EQ(controller->setParamNormalized(2, 0.25), kResultOk);
    CHECK(std::fabs(controller->getParamNormalized(2) - 0.25) < 1e-9);
    CHECK(controller->setParamNormalized(2, 1.5) != kResultOk);
    CHECK(controller->setParamNormalized(99, 0.5) != kResultOk);
    CHECK(std::fabs(controller->getParamNormalized(2) - 0.25) < 1e-9);
    CHECK(instance.handler.log.empty());
    String128 s{};
    CHECK(controller->getParamStringByValue(99, 0.5, s) != kResultOk);
}

// The same settings, block after block, through VST 3's queues at offset 0
// and VST 2's setParameter before each block: the same bits.
void stateRoundTrip()
{
    Vst3Instance a(*module, classId);
    a.setUp(rate, 512);
    ParamChanges queues;
    for (const Change& change : busySetting())
        queues.add(static_cast<ParamID>(change.index), 0, change.value);
    Signal s(64);
    processBlock(a.processor, s.inputs(0), s.outputs(0), 0, &queues);

    MemoryStream saved;
    CHECK_EQ(a.component->getState(&saved), kResultOk);
    CHECK_EQ(saved.data.substr(0, 8), std::string("Bv5S\x01\x00\x00\x00", 8));
    const std::string text = saved.data.substr(12);
    const uint32_t length = static_cast<uint32_t>(static_cast<unsigned char>(saved.data[8])) |
                            static_cast<uint32_t>(static_cast<unsigned char>(saved.data[9])) << 8 |
                            static_cast<uint32_t>(static_cast<unsigned char>(saved.data[10])) << 16 |
                            static_cast<uint32_t>(static_cast<unsigned char>(saved.data[11])) << 24;
    CHECK_EQ(length, text.size());
    CHECK_EQ(text.substr(0, 10), "presetList");
    MemoryStream controllerState;
    CHECK_EQ(a.controller->getState(&controllerState), kResultOk);
    CHECK(controllerState.data.empty());

    // Restored among other data, as hosts store chunks, read in small pieces.
    Vst3Instance b(*module, classId);
    MemoryStream restored("prefix" + saved.data + "other chunk");
    restored.position = 6;
    restored.readLimit = 5;
    CHECK_EQ(b.component->setState(&restored), kResultOk);
    CHECK_EQ(restored.position, 6 + saved.data.size());
    restored.position = 6;
    CHECK_EQ(b.controller->setComponentState(&restored), kResultOk);
    MemoryStream empty;
    CHECK_EQ(b.controller->setState(&empty), kResultOk);
    CHECK_EQ(stateText(b), text);
    // Preset texts keep six digits.
    for (const Change& change : busySetting())
        CHECK(std::fabs(b.controller->getParamNormalized(static_cast<ParamID>(change.index)) - change.value) < 1e-5);

    // The VST 2 form's bank chunk is the same text.
    Instance v2(*vst2);
    v2.setChunk(text, false);
    CHECK_EQ(v2.getChunk(false), text);

    // What is not ours changes nothing.
    Vst3Instance c(*module, classId);
    const std::string fresh = stateText(c);
    const double freshValue = c.controller->getParamNormalized(1);
    std::string badMagic = saved.data, badVersion = saved.data, tooLong = saved.data;
    badMagic[0] = 'X';
    badVersion[4] = 2;
    tooLong[11] = 0x7F;
    const std::string noBank = std::string("Bv5S\x01\x00\x00\x00\x05\x00\x00\x00", 12) + "Name\n";
    const struct {
        const char* name;
        std::string bytes;
        tresult expected;
    } refused[] = {
        {"empty stream", "", kResultOk},
        {"other magic", badMagic, kResultFalse},
        {"unknown version", badVersion, kResultFalse},
        {"longer than allowed", tooLong, kResultFalse},
        {"cut short", saved.data.substr(0, saved.data.size() - 3), kResultFalse},
        {"half a header", saved.data.substr(0, 7), kResultFalse},
        {"no presetList", noBank, kResultFalse},
    };
    for (const auto& r : refused) {
        MemoryStream stream(r.bytes);
        checkEqual(c.component->setState(&stream), r.expected, r.name, __LINE__);
        stream.position = 0;
        checkEqual(c.controller->setComponentState(&stream), r.expected, r.name, __LINE__);
        checkEqual(stateText(c) == fresh, true, r.name, __LINE__);
        checkEqual(c.controller->getParamNormalized(1), freshValue, r.name, __LINE__);
    }
    CHECK(c.controller->setComponentState(nullptr) != kResultOk);
    CHECK(c.component->setState(nullptr) != kResultOk);
}

void hostMisuse()
{
    Vst3Instance instance(*module, classId);
    instance.setUp(rate, 512);
    const std::string before = stateText(instance);

    // Unknown IDs, values outside 0..1 and NaN are ignored.
    ParamChanges junk;
    junk.add(999, 0, 0.5);
    junk.add(1, 0, 1.5);
    junk.add(2, 0, -0.1);
    junk.add(3, 0, std::nan(""));
    Signal s(64);
    CHECK_EQ(processBlock(instance.processor, s.inputs(0), s.outputs(0), 64, &junk), kResultOk);
    CHECK_EQ(stateText(instance), before);

    // No buffers: the changes still arrive, nothing is touched.
    ParamChanges one;
    one.add(1, 5, 0.75);
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 64;
    data.inputParameterChanges = &one;
    CHECK_EQ(instance.processor->process(data), kResultOk);
    CHECK(stateText(instance) != before);
    AudioBusBuffers noChannels{};
    data.numInputs = data.numOutputs = 1;
    data.inputs = data.outputs = &noChannels;
    data.inputParameterChanges = nullptr;
    CHECK_EQ(instance.processor->process(data), kResultOk);

    // A tempo from the host's context is taken, clamped; nothing breaks.
    ProcessContext context{};
    context.state = kTempoValid;
    context.tempo = 1e9;
    CHECK_EQ(processBlock(instance.processor, s.inputs(0), s.outputs(0), 64, nullptr, &context), kResultOk);

    // Ardour's teardown of an instance it scanned: never activated,
    // switched off anyway, and the handler cleared after terminate. Out of
    // the format's order, and refused: a block before activation, a second
    // initialize, and activation after terminate.
    Vst3Instance scanned(*module, classId);
    CHECK_EQ(processBlock(scanned.processor, s.inputs(0), s.outputs(0), 64), kResultFalse);
    CHECK_EQ(scanned.component->initialize(&scanned.context), kResultFalse);
    CHECK_EQ(scanned.processor->setProcessing(0), kResultOk);
    CHECK_EQ(scanned.component->setActive(0), kResultOk);
    CHECK_EQ(scanned.handler.held(), 1);
    CHECK_EQ(scanned.component->terminate(), kResultOk);
    CHECK_EQ(scanned.handler.held(), 0);
    CHECK_EQ(scanned.component->setActive(1), kResultFalse);
    CHECK_EQ(scanned.controller->setComponentHandler(nullptr), kResultOk);
    CHECK(scanned.controller->createView("something else") == nullptr);
}

} // namespace

// For scripts that drive other hosts: the plain values of typed texts.
int printValues(int count, char** settings)
{
    Vst3Instance instance(*module, classId);
    for (int i = 0; i < count; ++i) {
        const std::string setting = settings[i];
        const size_t equals = setting.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "not ID=TEXT: %s\n", settings[i]);
            return 2;
        }
        const ParamID id = static_cast<ParamID>(std::stoul(setting.substr(0, equals)));
        std::u16string typed = u16(setting.substr(equals + 1));
        ParamValue value = 0;
        if (instance.controller->getParamValueByString(id, &typed[0], value) != kResultOk) {
            std::fprintf(stderr, "parameter %u does not read \"%s\"\n", id, setting.c_str() + equals + 1);
            return 1;
        }
        std::printf("%u=%.17g\n", id, instance.controller->normalizedParamToPlain(id, value));
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--values") == 0) {
        try {
            Vst3Module loaded(argv[2]);
            module = &loaded;
            PClassInfo info{};
            loaded.factory()->getClassInfo(0, &info);
            std::memcpy(classId.bytes.data(), info.cid, 16);
            return printValues(argc - 3, argv + 3);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: vst3hosttest BUNDLE VST2LIBRARY [--editor]\n");
        return 2;
    }
    bundlePath = argv[1];
    std::unique_ptr<Vst3Module> loaded;
    std::unique_ptr<PluginLibrary> reference;
    try {
        loaded = std::make_unique<Vst3Module>(bundlePath);
        reference = std::make_unique<PluginLibrary>(argv[2]);
    } catch (const std::exception& e) {
        std::printf("FAILED: %s\n", e.what());
        return 1;
    }
    module = loaded.get();
    vst2 = reference.get();

    const bool editorOnly = argc == 4 && std::strcmp(argv[3], "--editor") == 0;
    runHostScenario("factory and classes", factoryAndClasses);
    if (editorOnly) {
        int result = 0;
        runHostScenario("editor", [&] { result = runEditorScenario(*module, classId); });
        if (result == 77)
            return 77;
    } else {
        const struct {
            const char* name;
            void (*run)();
        } scenarios[] = {{"interface slots", interfaceSlots},
                         {"interfaces and buses", interfacesAndBuses},
                         {"parameters and texts", parametersAndTexts},
                         {"state", stateRoundTrip},
                         {"host misuse", hostMisuse}};
        for (const auto& scenario : scenarios)
            runHostScenario(scenario.name, scenario.run);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
