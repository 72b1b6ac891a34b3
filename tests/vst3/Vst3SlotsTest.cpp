// The binary layout a host relies on before any audio: the slots of the
// layer's virtual tables, the interfaces the component answers, its buses
// and arrangements, and the setups it refuses.
#include "tests/reliability/HostChecks.h"
#include "tests/vst3/Vst3HostTest.h"
#include "vst3/Vst3Text.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace vst3;

namespace {

// Slot numbers of the layer's declarations, as the binary facts give them:
// a virtual member pointer holds the byte offset of its slot, plus 1 in the
// Itanium C++ ABI (GCC on x86 Linux and Windows); the ARM variant marks a
// virtual one in the adjustment instead.
template <typename Method>
long slotOf(Method method)
{
    // Mirrors the two words of a member function pointer: the slot's offset or a code address
    // first, the this-adjustment second. Only the first word is used below.
    struct {
        uintptr_t ptr;
        ptrdiff_t adjust;
    } raw;
    // Stops the build on an ABI whose member pointers have another size, where the copy below
    // would read the wrong bytes.
    static_assert(sizeof(Method) == sizeof raw, "two-word member pointers");
    // The language has no cast from a member pointer to an integer, so its bytes are copied out.
    std::memcpy(&raw, &method, sizeof raw);
#if defined(__aarch64__) || defined(__arm__)
    // The offset carries no mark here, so nothing is subtracted: with 8-byte pointers, slot 9 is
    // stored as 72, and 72 / 8 gives 9.
    return static_cast<long>(raw.ptr / sizeof(void*));
#else
    // With 8-byte pointers, slot 2 lies at byte 16 and is stored as 17, so (17 - 1) / 8 gives 2.
    // The result means something only for virtual methods; for others the word is a code address.
    return static_cast<long>((raw.ptr - 1) / sizeof(void*));
#endif
}

} // namespace

// Looks at the declarations this test was compiled with, not at the loaded module, so the subject
// stays unnamed. The parameter is there to fit the table of checks that runChecks walks.
void interfaceSlots(const Vst3Subject&)
{
    // Expected slots count inherited methods too: FUnknown fills 0 to 2, so an interface derived
    // straight from it starts at 3, and IComponent starts at 5, after IPluginBase's 3 and 4. A
    // method added or dropped ahead of a listed one shifts its number and fails the row.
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
    // checkEqual is called directly so that the row's name goes along; the line number is the same
    // for every row.
    for (const auto& s : slots)
        checkEqual(s.slot, s.expected, s.name, __LINE__);
}

// Asks everything of one instance on which setUp is not called, as a host explores a component
// before it prepares processing.
void interfacesAndBuses(const Vst3Subject& subject)
{
    Vst3Instance instance(subject.module, subject.classId);
    void* obj = nullptr;
    // These three form one inheritance chain, so each must answer with the very same pointer. That
    // also makes the cast from void* to FUnknown* below valid.
    for (const Uid* iid : {&FUnknown_iid, &IPluginBase_iid, &IComponent_iid}) {
        CHECK_EQ(instance.component->queryInterface(iid->data(), &obj), kResultOk);
        CHECK(obj == instance.component);
        // A successful query hands out a reference, which must be given back to keep the count
        // balanced.
        static_cast<FUnknown*>(obj)->release();
    }
    for (const Uid* iid : {&IConnectionPoint_iid, &IPlugView_iid, &IPluginFactory_iid}) {
        // Fills the pointer with something other than null, so that the check below proves a
        // refused query clears it.
        obj = &obj;
        CHECK_EQ(instance.component->queryInterface(iid->data(), &obj), kNoInterface);
        CHECK(obj == nullptr);
    }
    TUID controllerId{};
    // A VST 3 host that gets no separate controller class here asks the component itself for its
    // edit controller.
    CHECK(instance.component->getControllerClassId(controllerId) != kResultOk);

    // Validators fail a processor without the context requirements. Asked
    // by the ID as the binary facts write it and called through slot 3 of
    // the table the module hands out: the tempo, and nothing else.
    CHECK_EQ(uidText(IProcessContextRequirements_iid.data()), std::string("2A654303EF764E3D95B5FE83730EF6D0"));
    // Cleared so that a failed query cannot leave an old pointer for the call below.
    obj = nullptr;
    CHECK_EQ(instance.component->queryInterface(IProcessContextRequirements_iid.data(), &obj), kResultOk);
    if (obj) {
        using Requirements = uint32(PLUGIN_API*)(void*);
        // The object's first word points to its table, an array of function pointers. Entry 3 is
        // the first after FUnknown's three, and the object is passed by hand as the hidden this
        // argument.
        const Requirements slot3 = (*static_cast<Requirements* const*>(obj))[3];
        // 0x40 is a single bit, so comparing for equality also fails when any further requirement
        // is set.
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
        CHECK(!utf16ToUtf8(bus.name, 128).empty());
        // Index 1 is one past the only audio bus, and the next line asks for index 0 where no
        // event bus exists; both must be refused.
        CHECK(c->getBusInfo(kAudio, dir, 1, bus) != kResultOk);
        CHECK(c->getBusInfo(kEvent, dir, 0, bus) != kResultOk);
        // Starts at 0, which is not stereo, so a call that leaves it unwritten cannot pass.
        SpeakerArrangement arrangement = 0;
        CHECK_EQ(instance.processor->getBusArrangement(dir, 0, arrangement), kResultOk);
        CHECK_EQ(arrangement, kStereo);
    }

    // Stereo to stereo only; anything else is refused, and stereo still holds.
    const struct {
        const char* name;
        // The vector sizes serve as the bus counts, so an empty list means zero buses. In "mono
        // in" and "two inputs" the output side is valid, so the refusal has to come from the
        // inputs.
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
        // Copied because the table is const while the call takes pointers to writable
        // arrangements. For "no buses" data() may be null, so the count has to be respected before
        // anything is read.
        std::vector<SpeakerArrangement> ins = a.ins, outs = a.outs;
        checkEqual(instance.processor->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                                          static_cast<int32>(outs.size())),
                   a.expected, a.name, __LINE__);
    }
    CHECK_EQ(instance.processor->canProcessSampleSize(kSample32), kResultTrue);
    CHECK_EQ(instance.processor->canProcessSampleSize(kSample64), kResultFalse);
    CHECK_EQ(instance.processor->getLatencySamples(), 0u);
    // Only the sample size is unacceptable here, so the refusal must match what
    // canProcessSampleSize answered for kSample64.
    ProcessSetup doubles{kRealtime, kSample64, 512, 44100.0};
    CHECK_EQ(instance.processor->setupProcessing(doubles), kResultFalse);
    // The same setup with 32-bit samples and a rate of 0, so the rate alone is the cause of the
    // refusal.
    ProcessSetup noRate{kRealtime, kSample32, 512, 0.0};
    CHECK_EQ(instance.processor->setupProcessing(noRate), kResultFalse);
}
