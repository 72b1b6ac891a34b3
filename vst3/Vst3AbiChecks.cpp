// Every interface method as the binary facts give it: its result, its
// parameters and, on 32-bit Windows, __stdcall (part of the function type
// there, so a method declared without PLUGIN_API fails here). The slots'
// order is checked by the test host.
#include "vst3/Vst3Abi.h"

#include <type_traits>

namespace vst3 {
namespace {

// Taking &Interface::method gives a pointer to member of the class that declares the method, so an
// inherited method has to be checked under its base: getClassInfo under IPluginFactory, not under
// IPluginFactory2. The comparison is exact: a const or noexcept added to the method, or a pointer
// turned into a reference, stops the build. Aliases are transparent, so two names for one type
// count as equal. __VA_ARGS__ carries the whole parameter list with its commas and is empty for a
// method without parameters. A mismatch in performEdit is reported as
// "IComponentHandler::performEdit".
#define VST3_CHECK_METHOD(Interface, method, Result, ...)                                           \
    static_assert(std::is_same_v<decltype(&Interface::method), Result (PLUGIN_API Interface::*)(__VA_ARGS__)>, \
                  #Interface "::" #method)

// TUID is an array, which as a parameter turns into a pointer to its elements. The const therefore
// applies to the elements and is part of the function type, so dropping it fails here.
VST3_CHECK_METHOD(FUnknown, queryInterface, tresult, const TUID, void**);
VST3_CHECK_METHOD(FUnknown, addRef, uint32);
VST3_CHECK_METHOD(FUnknown, release, uint32);
VST3_CHECK_METHOD(IBStream, read, tresult, void*, int32, int32*);
// The buffer is a plain void* as in read, although write only takes data from it; const void*
// would be a different type.
VST3_CHECK_METHOD(IBStream, write, tresult, void*, int32, int32*);
VST3_CHECK_METHOD(IBStream, seek, tresult, int64, int32, int64*);
VST3_CHECK_METHOD(IBStream, tell, tresult, int64*);
VST3_CHECK_METHOD(IPluginBase, initialize, tresult, FUnknown*);
VST3_CHECK_METHOD(IPluginBase, terminate, tresult);
VST3_CHECK_METHOD(IPluginFactory, getFactoryInfo, tresult, PFactoryInfo*);
VST3_CHECK_METHOD(IPluginFactory, countClasses, int32);
VST3_CHECK_METHOD(IPluginFactory, getClassInfo, tresult, int32, PClassInfo*);
VST3_CHECK_METHOD(IPluginFactory, createInstance, tresult, FIDString, FIDString, void**);
VST3_CHECK_METHOD(IPluginFactory2, getClassInfo2, tresult, int32, PClassInfo2*);
VST3_CHECK_METHOD(IPluginFactory3, getClassInfoUnicode, tresult, int32, PClassInfoW*);
VST3_CHECK_METHOD(IPluginFactory3, setHostContext, tresult, FUnknown*);
// Without const, since the method fills the caller's array with the class ID.
VST3_CHECK_METHOD(IComponent, getControllerClassId, tresult, TUID);
VST3_CHECK_METHOD(IComponent, setIoMode, tresult, IoMode);
VST3_CHECK_METHOD(IComponent, getBusCount, int32, MediaType, BusDirection);
VST3_CHECK_METHOD(IComponent, getBusInfo, tresult, MediaType, BusDirection, int32, BusInfo&);
VST3_CHECK_METHOD(IComponent, getRoutingInfo, tresult, RoutingInfo&, RoutingInfo&);
VST3_CHECK_METHOD(IComponent, activateBus, tresult, MediaType, BusDirection, int32, TBool);
VST3_CHECK_METHOD(IComponent, setActive, tresult, TBool);
VST3_CHECK_METHOD(IComponent, setState, tresult, IBStream*);
VST3_CHECK_METHOD(IComponent, getState, tresult, IBStream*);
VST3_CHECK_METHOD(IAudioProcessor, setBusArrangements, tresult, SpeakerArrangement*, int32, SpeakerArrangement*, int32);
VST3_CHECK_METHOD(IAudioProcessor, getBusArrangement, tresult, BusDirection, int32, SpeakerArrangement&);
VST3_CHECK_METHOD(IAudioProcessor, canProcessSampleSize, tresult, int32);
// The number itself is the result, so there is no tresult to report a failure with.
VST3_CHECK_METHOD(IAudioProcessor, getLatencySamples, uint32);
VST3_CHECK_METHOD(IAudioProcessor, setupProcessing, tresult, ProcessSetup&);
VST3_CHECK_METHOD(IAudioProcessor, setProcessing, tresult, TBool);
VST3_CHECK_METHOD(IAudioProcessor, process, tresult, ProcessData&);
VST3_CHECK_METHOD(IAudioProcessor, getTailSamples, uint32);
VST3_CHECK_METHOD(IProcessContextRequirements, getProcessContextRequirements, uint32);
VST3_CHECK_METHOD(IComponentHandler, beginEdit, tresult, ParamID);
VST3_CHECK_METHOD(IComponentHandler, performEdit, tresult, ParamID, ParamValue);
VST3_CHECK_METHOD(IComponentHandler, endEdit, tresult, ParamID);
VST3_CHECK_METHOD(IComponentHandler, restartComponent, tresult, int32);
VST3_CHECK_METHOD(IEditController, setComponentState, tresult, IBStream*);
// setState and getState have the same types here as in IComponent. A class that derives from both
// interfaces overrides both pairs with one pair of functions, so its component state and
// controller state go through the same code.
VST3_CHECK_METHOD(IEditController, setState, tresult, IBStream*);
VST3_CHECK_METHOD(IEditController, getState, tresult, IBStream*);
VST3_CHECK_METHOD(IEditController, getParameterCount, int32);
VST3_CHECK_METHOD(IEditController, getParameterInfo, tresult, int32, ParameterInfo&);
VST3_CHECK_METHOD(IEditController, getParamStringByValue, tresult, ParamID, ParamValue, String128);
VST3_CHECK_METHOD(IEditController, getParamValueByString, tresult, ParamID, TChar*, ParamValue&);
// The conversions return the value directly and cannot signal an unknown ID through a result code.
VST3_CHECK_METHOD(IEditController, normalizedParamToPlain, ParamValue, ParamID, ParamValue);
VST3_CHECK_METHOD(IEditController, plainParamToNormalized, ParamValue, ParamID, ParamValue);
VST3_CHECK_METHOD(IEditController, getParamNormalized, ParamValue, ParamID);
VST3_CHECK_METHOD(IEditController, setParamNormalized, tresult, ParamID, ParamValue);
VST3_CHECK_METHOD(IEditController, setComponentHandler, tresult, IComponentHandler*);
// The view comes back as the return value, so a null pointer is the only way to say that there is
// none.
VST3_CHECK_METHOD(IEditController, createView, IPlugView*, FIDString);
VST3_CHECK_METHOD(IParamValueQueue, getParameterId, ParamID);
VST3_CHECK_METHOD(IParamValueQueue, getPointCount, int32);
VST3_CHECK_METHOD(IParamValueQueue, getPoint, tresult, int32, int32&, ParamValue&);
// The parameters are not in getPoint's order: getPoint takes the index and gives back offset and
// value, while addPoint takes offset and value and gives back the index. Index and offset are both
// int32, so the check cannot tell them apart if they are swapped.
VST3_CHECK_METHOD(IParamValueQueue, addPoint, tresult, int32, ParamValue, int32&);
VST3_CHECK_METHOD(IParameterChanges, getParameterCount, int32);
VST3_CHECK_METHOD(IParameterChanges, getParameterData, IParamValueQueue*, int32);
VST3_CHECK_METHOD(IParameterChanges, addParameterData, IParamValueQueue*, const ParamID&, int32&);
VST3_CHECK_METHOD(IHostApplication, getName, tresult, String128);
// Both IDs are TUID without const, unlike in queryInterface, and the factory's createInstance
// takes FIDString instead; the three are not interchangeable.
VST3_CHECK_METHOD(IHostApplication, createInstance, tresult, TUID, TUID, void**);
VST3_CHECK_METHOD(IPlugView, isPlatformTypeSupported, tresult, FIDString);
VST3_CHECK_METHOD(IPlugView, attached, tresult, void*, FIDString);
VST3_CHECK_METHOD(IPlugView, removed, tresult);
VST3_CHECK_METHOD(IPlugView, onWheel, tresult, float);
VST3_CHECK_METHOD(IPlugView, onKeyDown, tresult, char16, int16, int16);
VST3_CHECK_METHOD(IPlugView, onKeyUp, tresult, char16, int16, int16);
VST3_CHECK_METHOD(IPlugView, getSize, tresult, ViewRect*);
VST3_CHECK_METHOD(IPlugView, onSize, tresult, ViewRect*);
VST3_CHECK_METHOD(IPlugView, onFocus, tresult, TBool);
VST3_CHECK_METHOD(IPlugView, setFrame, tresult, IPlugFrame*);
VST3_CHECK_METHOD(IPlugView, canResize, tresult);
VST3_CHECK_METHOD(IPlugView, checkSizeConstraint, tresult, ViewRect*);
VST3_CHECK_METHOD(IPlugFrame, resizeView, tresult, IPlugView*, ViewRect*);
// The descriptor is a plain int, as in registerEventHandler, and the handler returns nothing to
// the run loop.
VST3_CHECK_METHOD(IEventHandler, onFDIsSet, void, int);
VST3_CHECK_METHOD(ITimerHandler, onTimer, void);
VST3_CHECK_METHOD(IRunLoop, registerEventHandler, tresult, IEventHandler*, int);
VST3_CHECK_METHOD(IRunLoop, unregisterEventHandler, tresult, IEventHandler*);
VST3_CHECK_METHOD(IRunLoop, registerTimer, tresult, ITimerHandler*, uint64);
// The handler pointer alone identifies the timer, so the caller must pass the same pointer it
// registered.
VST3_CHECK_METHOD(IRunLoop, unregisterTimer, tresult, ITimerHandler*);

#undef VST3_CHECK_METHOD

} // namespace
} // namespace vst3
