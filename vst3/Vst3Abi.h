// The VST 3 binary interface as far as a single-component effect and a small
// test host need it: basic types, interface IDs, result codes, the interfaces
// as C++ classes of pure virtual methods (single inheritance, no destructor,
// no overloads, so that the method tables match what every host expects) and
// the structs passed between host and plug-in, with their layout checked for
// x86-64 Linux, 32-bit and 64-bit Windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32) && !defined(_WIN64)
// 32-bit Windows has several calling conventions. Under this one the called method removes its
// arguments from the stack, so host and plug-in must agree or the stack is off after the first
// call. The other supported targets need no keyword.
#define PLUGIN_API __stdcall
#else
#define PLUGIN_API
#endif

#if !(defined(_WIN32) || (defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))))
#error "VST 3 layouts are checked for Windows and 64-bit Linux only"
#endif

namespace vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TSize = int64;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = char16[128];
using FIDString = const char8*;
using TUID = char[16];
using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;
using Sample32 = float;
using Sample64 = double;
using SpeakerArrangement = uint64;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;

// ---- result codes ----------------------------------------------------------

#if defined(_WIN32)
constexpr tresult kResultOk = 0;
// Not negative, unlike the error codes below, so COM-style checks that look at the sign take it
// for a success. Compare with kResultOk to tell the two apart.
constexpr tresult kResultFalse = 1;
// The Windows errors are COM's own HRESULT values. They don't fit a positive int32, hence the
// unsigned literal and the cast: 0x80004002 becomes -2147467262.
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
constexpr tresult kResultOk = 0;
constexpr tresult kResultFalse = 1;
// Outside Windows this is the one negative code; the other errors are small positive numbers. A
// test for failure therefore has to compare with kResultOk, not look at the sign.
constexpr tresult kNoInterface = -1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif
// Yes and success are the same value, 0, so a result used directly as a bool reads the wrong way
// round.
constexpr tresult kResultTrue = kResultOk;

// ---- identifiers -------------------------------------------------------------

// An interface or class ID, given as the four words of its text form and
// laid out in memory as the platform's hosts expect: like a COM GUID on
// Windows, most significant byte first elsewhere.
struct Uid {
    // An array member and not a plain TUID, so that the constructor can fill it at compile time
    // and the IDs can be copied as values.
    std::array<char, 16> bytes;

    // For IComponent the first two words are E831FF31 and F2D54301. On Windows they are stored as
    // 31 FF 31 E8 D5 F2 01 43, elsewhere as E8 31 FF 31 F2 D5 43 01. The bytes are zeroed first
    // because a constexpr constructor may not leave a member uninitialised before C++20.
    constexpr Uid(uint32 w1, uint32 w2, uint32 w3, uint32 w4) : bytes{}
    {
#if defined(_WIN32)
        putLittleEndian(0, w1, 4);
        // A GUID keeps the second word as two 16-bit fields, upper half first, each little-endian
        // by itself. Writing it as one 32-bit number would swap the halves.
        putLittleEndian(4, w2 >> 16, 2);
        putLittleEndian(6, w2 & 0xFFFFu, 2);
#else
        putBigEndian(0, w1);
        putBigEndian(4, w2);
#endif
        // The last eight bytes of a GUID are a plain byte array, so both platforms store words
        // three and four alike.
        putBigEndian(8, w3);
        putBigEndian(12, w4);
    }

    // Sixteen raw bytes without a terminator. IDs may contain zero bytes, so string functions
    // don't work on them.
    const char* data() const { return bytes.data(); }
    // Compares all 16 bytes with an ID a host passed.
    bool matches(const char* other) const { return other && std::memcmp(other, bytes.data(), 16) == 0; }

private:
    // Shifts by 24, 16, 8 and 0, so the most significant byte lands at the lowest index. Works on
    // values, not memory, and so doesn't depend on the byte order of the machine.
    constexpr void putBigEndian(size_t at, uint32 word)
    {
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((word >> (24 - 8 * i)) & 0xFFu);
    }
    // Writes the lowest count bytes of word, least significant first: 0xF2D5 with a count of 2
    // gives D5, then F2.
    constexpr void putLittleEndian(size_t at, uint32 word, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            bytes[at + i] = static_cast<char>((word >> (8 * i)) & 0xFFu);
    }
};

// Interfaces (see each declaration below).
constexpr Uid FUnknown_iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
// Hosts compare these IDs byte by byte. A wrong digit gives no build error, only a host that is
// told the interface doesn't exist, unless an assertion checks the ID.
constexpr Uid IPluginBase_iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
constexpr Uid IPluginFactory_iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};
// Each extension of the factory has an ID of its own, so a host can ask for the newest and fall
// back to an older one.
constexpr Uid IPluginFactory2_iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};
constexpr Uid IPluginFactory3_iid{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};
constexpr Uid IComponent_iid{0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802};
constexpr Uid IAudioProcessor_iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
constexpr Uid IProcessContextRequirements_iid{0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0};
constexpr Uid IEditController_iid{0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E};
constexpr Uid IConnectionPoint_iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};
constexpr Uid IBStream_iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
constexpr Uid IParameterChanges_iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};
constexpr Uid IParamValueQueue_iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};
constexpr Uid IComponentHandler_iid{0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6};
constexpr Uid IHostApplication_iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};
constexpr Uid IPlugView_iid{0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29};
constexpr Uid IPlugFrame_iid{0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3};
constexpr Uid IPlugViewContentScaleSupport_iid{0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F};
constexpr Uid IRunLoop_iid{0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389};
constexpr Uid IEventHandler_iid{0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983};
constexpr Uid ITimerHandler_iid{0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9};

// ---- constants ---------------------------------------------------------------

enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
// Passed as plain int32 in the interfaces, so a host can hand over values outside the enum; the
// adaptor's bus methods test for both directions explicitly.
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum BusFlags : uint32 { kDefaultActive = 1u << 0 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
// Also decides which member of the union in AudioBusBuffers is valid. The adaptor accepts
// kSample32 only.
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };
// Bits to be combined, with gaps in the numbering that must stay. A list parameter that can be
// automated has 1 + 8 = 9.
enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsBypass = 1 << 16,
};
// The bits that IComponentHandler::restartComponent() takes, telling the host what to read again.
enum RestartFlags : int32 { kParamValuesChanged = 1 << 2 };
enum FactoryFlags : int32 { kUnicode = 1 << 4 };
enum StreamSeek : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
// A bit of ProcessContext::state, 1 << 10 = 1024. The request bit for the same field, kNeedTempo,
// is 1 << 6 = 64; the two sets are numbered differently and can't stand in for each other.
enum ProcessContextState : uint32 { kTempoValid = 1u << 10 };
// What getProcessContextRequirements asks the host to fill in.
enum ProcessContextNeeds : uint32 { kNeedTempo = 1u << 6 };

// The largest int32, used as a class's cardinality to put no limit on the number of instances.
constexpr int32 kManyInstances = 0x7FFFFFFF;
constexpr UnitID kRootUnitId = 0;
constexpr SpeakerArrangement kSpeakerL = 1u << 0;
constexpr SpeakerArrangement kSpeakerR = 1u << 1;
// One bit per speaker: 1 | 2 = 3. The number of set bits is the number of channels.
constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
// Mono has a speaker bit of its own, so it is not the same arrangement as the left speaker alone.
constexpr SpeakerArrangement kMono = 1u << 19;
constexpr uint32 kNoTail = 0;

// Hosts find effects by comparing a class's category with this text, so the spelling and the
// spaces count.
constexpr const char* kAudioEffectClass = "Audio Module Class";
// createView() compares the requested name with this text and makes no view for another one.
constexpr const char* kEditorViewType = "editor";
constexpr const char* kPlatformTypeHWND = "HWND";
constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// ---- structs -----------------------------------------------------------------

struct PFactoryInfo {
    // The text sizes are part of the interface: 64 + 256 + 128 puts flags at byte 448. Longer
    // texts have to be cut by whoever fills them in.
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};

// Only int32 and char fields, so there is no padding: 16 + 4 + 32 + 64 = 116 bytes.
struct PClassInfo {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};

// Starts with the same four fields at the same offsets as PClassInfo; the additional ones begin at
// byte 116.
struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

// Only name, vendor, version and sdkVersion are UTF-16; the category texts stay 8-bit. The name
// now takes 128 bytes, which moves classFlags from 116 to 180.
struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char16 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

// The name takes 256 bytes from offset 12, so busType lies at 268 and the whole struct has 276.
struct BusInfo {
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// The three int32 fields end at byte 12, but the double is aligned to 8 and starts at 16. The four
// bytes between are padding.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

// 24 bytes on every supported target. Where pointers have 4 bytes, padding at the end makes up the
// difference, so stepping through an array of buses works the same.
struct AudioBusBuffers {
    int32 numChannels;
    // One bit per channel, set when that channel holds only silence.
    uint64 silenceFlags;
    // An array of numChannels pointers, one per channel. symbolicSampleSize in ProcessData tells
    // which member to read; the union itself doesn't record it.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

class IParameterChanges;
// Declared but not defined here: ProcessData needs the pointers for its layout, and nothing can be
// called through them.
class IEventList;

// Filled in by the host for each block. Not every field has to be valid, so test the matching bit
// of state before using one.
struct ProcessContext {
    // Two single bytes and an int16 make 4 bytes, which lets smpteOffsetSubframes follow at 92
    // without a gap.
    struct Chord {
        uint8 keyNote;
        uint8 rootNote;
        int16 chordMask;
    };
    struct FrameRate {
        uint32 framesPerSecond;
        uint32 flags;
    };
    // Followed by four bytes of padding, since sampleRate has to start at 8.
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    // In quarter notes per minute, and meaningful only when state has kTempoValid.
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

// The five int32 fields take 20 bytes. With 8-byte pointers, four bytes of padding and seven
// pointers make 80; with 4-byte pointers there is no gap and the total is 48.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    // Points to numInputs buses, and outputs to numOutputs. Both may be null when the host only
    // wants to deliver parameter changes.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    // Optional: a host may pass null, which readHostTempo() checks for.
    ProcessContext* processContext;
};

// The id and three texts of 256 bytes end at 772, so stepCount fills the gap before the double at
// 776 and no padding is needed.
struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // The number of steps, not of states: 0 is continuous, 1 a switch, and 3 a list of four
    // entries.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

// Holds edges, not a size: the width is right - left and the height bottom - top.
struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

// ---- interfaces ------------------------------------------------------------
// Slot numbers (from 0, FUnknown's three first) as the comments give them
// are checked by the test host.

class FUnknown {
public:
    // On success the caller owns one reference to *obj and has to release it. An object with
    // several interfaces has to return the pointer converted to the one asked for, since each base
    // class has its own method table.
    virtual tresult PLUGIN_API queryInterface(const TUID iid, void** obj) = 0;  // 0
    virtual uint32 PLUGIN_API addRef() = 0;                                      // 1
    // Objects end here and not through a delete by the other side, which may use another
    // allocator. A virtual destructor would add table slots, two under the Itanium C++ ABI, and
    // shift the methods that follow.
    virtual uint32 PLUGIN_API release() = 0;                                     // 2
};

class IBStream : public FUnknown {
public:
    // May deliver fewer bytes than asked for, so callers have to go by numBytesRead and not by the
    // result alone.
    virtual tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;        // 3
    virtual tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;    // 4
    virtual tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) = 0;                     // 5
    virtual tresult PLUGIN_API tell(int64* pos) = 0;                                               // 6
};

// Base of both IComponent and IEditController. An object that implements both has two such tables,
// but one override of initialize() and terminate() serves them, so a host may reach the same
// method from either side.
class IPluginBase : public FUnknown {
public:
    virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;  // 3
    virtual tresult PLUGIN_API terminate() = 0;                    // 4
};

class IPluginFactory : public FUnknown {
public:
    virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;                    // 3
    virtual int32 PLUGIN_API countClasses() = 0;                                          // 4
    virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;           // 5
    // Both IDs are typed as text but point to 16 raw bytes, so they have to be compared with
    // Uid::matches() and not as strings.
    virtual tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) = 0;  // 6
};

// Extends the older interface by deriving from it, so slots 0 to 6 stay where they are and a
// pointer to the newer one also works as the older. New methods may only go at the end.
class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) = 0;  // 7
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;  // 8
    virtual tresult PLUGIN_API setHostContext(FUnknown* context) = 0;                    // 9
};

class IComponent : public IPluginBase {
public:
    // A plug-in with a separate controller class writes its ID here. The adaptor answers
    // kNotImplemented, and the host then asks the same object for IEditController.
    virtual tresult PLUGIN_API getControllerClassId(TUID classId) = 0;                                      // 5
    virtual tresult PLUGIN_API setIoMode(IoMode mode) = 0;                                                  // 6
    virtual int32 PLUGIN_API getBusCount(MediaType type, BusDirection dir) = 0;                             // 7
    virtual tresult PLUGIN_API getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;  // 8
    virtual tresult PLUGIN_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;               // 9
    virtual tresult PLUGIN_API activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;  // 10
    virtual tresult PLUGIN_API setActive(TBool state) = 0;                                                  // 11
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;                                               // 12
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;                                               // 13
};

// Derives from FUnknown and not from IComponent, so hosts get it by queryInterface() on the
// component and not by a plain cast.
class IAudioProcessor : public FUnknown {
public:
    virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts) = 0;      // 3
    virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;  // 4
    virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;                      // 5
    virtual uint32 PLUGIN_API getLatencySamples() = 0;                                                  // 6
    // Comes before setActive(true); the adaptor refuses a new sample rate while it is active.
    virtual tresult PLUGIN_API setupProcessing(ProcessSetup& setup) = 0;                                // 7
    virtual tresult PLUGIN_API setProcessing(TBool state) = 0;                                          // 8
    // Called on the audio thread. All pointers in data belong to the host and are good for this
    // call only.
    virtual tresult PLUGIN_API process(ProcessData& data) = 0;                                          // 9
    virtual uint32 PLUGIN_API getTailSamples() = 0;                                                     // 10
};

// Required of processors since SDK 3.7: hosts may fill only the context
// fields asked for.
class IProcessContextRequirements : public FUnknown {
public:
    virtual uint32 PLUGIN_API getProcessContextRequirements() = 0;  // 3
};

// Implemented by the host. Edits of one parameter come as beginEdit, any number of performEdit,
// then endEdit, which lets the host record one gesture as a whole.
class IComponentHandler : public FUnknown {
public:
    virtual tresult PLUGIN_API beginEdit(ParamID id) = 0;                                  // 3
    virtual tresult PLUGIN_API performEdit(ParamID id, ParamValue valueNormalized) = 0;    // 4
    virtual tresult PLUGIN_API endEdit(ParamID id) = 0;                                    // 5
    virtual tresult PLUGIN_API restartComponent(int32 flags) = 0;                          // 6
};

class IPlugView;

class IEditController : public IPluginBase {
public:
    // Receives what IComponent::getState() wrote, in contrast to the next two methods, which carry
    // the controller's own data.
    virtual tresult PLUGIN_API setComponentState(IBStream* state) = 0;                                      // 5
    virtual tresult PLUGIN_API setState(IBStream* state) = 0;                                               // 6
    virtual tresult PLUGIN_API getState(IBStream* state) = 0;                                               // 7
    virtual int32 PLUGIN_API getParameterCount() = 0;                                                       // 8
    virtual tresult PLUGIN_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;                 // 9
    virtual tresult PLUGIN_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                     String128 string) = 0;                                 // 10
    virtual tresult PLUGIN_API getParamValueByString(ParamID id, TChar* string,
                                                     ParamValue& valueNormalized) = 0;                      // 11
    // Returns the plain value directly, with no result code, so an unknown id can't be reported as
    // an error.
    virtual ParamValue PLUGIN_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;       // 12
    virtual ParamValue PLUGIN_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;            // 13
    virtual ParamValue PLUGIN_API getParamNormalized(ParamID id) = 0;                                       // 14
    virtual tresult PLUGIN_API setParamNormalized(ParamID id, ParamValue value) = 0;                        // 15
    virtual tresult PLUGIN_API setComponentHandler(IComponentHandler* handler) = 0;                         // 16
    virtual IPlugView* PLUGIN_API createView(FIDString name) = 0;                                           // 17
};

// The changes of one parameter within one block. Offsets count samples from the start of the
// block.
class IParamValueQueue : public FUnknown {
public:
    virtual ParamID PLUGIN_API getParameterId() = 0;                                              // 3
    virtual int32 PLUGIN_API getPointCount() = 0;                                                 // 4
    // Both results come back through references, which the supported ABIs pass as pointers.
    virtual tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;  // 5
    virtual tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;   // 6
};

// Here getParameterCount() counts the queues of this block, not the plug-in's parameters. The
// index for getParameterData() is a position among those queues; the parameter's ID comes from the
// queue itself.
class IParameterChanges : public FUnknown {
public:
    virtual int32 PLUGIN_API getParameterCount() = 0;                                         // 3
    virtual IParamValueQueue* PLUGIN_API getParameterData(int32 index) = 0;                   // 4
    virtual IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) = 0;  // 5
};

class IHostApplication : public FUnknown {
public:
    virtual tresult PLUGIN_API getName(String128 name) = 0;                        // 3
    virtual tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) = 0;  // 4
};

class IPlugFrame;

class IPlugView : public FUnknown {
public:
    virtual tresult PLUGIN_API isPlatformTypeSupported(FIDString type) = 0;               // 3
    // What parent holds depends on type: a window handle for "HWND", and for "X11EmbedWindowID"
    // the window's number cast to a pointer, which must not be dereferenced.
    virtual tresult PLUGIN_API attached(void* parent, FIDString type) = 0;                // 4
    virtual tresult PLUGIN_API removed() = 0;                                             // 5
    virtual tresult PLUGIN_API onWheel(float distance) = 0;                               // 6
    virtual tresult PLUGIN_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;  // 7
    virtual tresult PLUGIN_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;    // 8
    virtual tresult PLUGIN_API getSize(ViewRect* size) = 0;                               // 9
    virtual tresult PLUGIN_API onSize(ViewRect* newSize) = 0;                             // 10
    virtual tresult PLUGIN_API onFocus(TBool state) = 0;                                  // 11
    virtual tresult PLUGIN_API setFrame(IPlugFrame* frame) = 0;                           // 12
    virtual tresult PLUGIN_API canResize() = 0;                                           // 13
    // The view may change rect to the nearest size it accepts, so it is input and output at once.
    virtual tresult PLUGIN_API checkSizeConstraint(ViewRect* rect) = 0;                   // 14
};

class IPlugFrame : public FUnknown {
public:
    // Asks the host for a new size; the host normally answers by calling onSize() on the view.
    virtual tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) = 0;  // 3
};

// Optional, on the view: the host's scale of the screen (2.0 for 200 %).
class IPlugViewContentScaleSupport : public FUnknown {
public:
    virtual tresult PLUGIN_API setContentScaleFactor(float factor) = 0;  // 3
};

// Linux only: the host's run loop, which serves the editor's X connection.
class IEventHandler : public FUnknown {
public:
    // Returns nothing, unlike most methods here. It runs on the host's run loop, so a long handler
    // holds up the host's interface.
    virtual void PLUGIN_API onFDIsSet(int fd) = 0;  // 3
};

class ITimerHandler : public FUnknown {
public:
    virtual void PLUGIN_API onTimer() = 0;  // 3
};

class IRunLoop : public FUnknown {
public:
    virtual tresult PLUGIN_API registerEventHandler(IEventHandler* handler, int fd) = 0;  // 3
    // Finds the registration by the handler's pointer alone, without the descriptor, so the same
    // object has to be passed as for registering.
    virtual tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) = 0;        // 4
    virtual tresult PLUGIN_API registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;  // 5
    virtual tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) = 0;               // 6
};

// ---- layout checks -------------------------------------------------------------

#if defined(_WIN32) && !defined(_WIN64)
constexpr bool is32BitWindows = true;
#else
// A constant and not more #if blocks, so one assertion can state both layouts with a conditional.
constexpr bool is32BitWindows = false;
#endif

// Host and plug-in are built separately, so nothing but these checks would notice a differing
// size; fields would silently be read from the wrong place.
static_assert(sizeof(TBool) == 1 && sizeof(char16) == 2 && sizeof(String128) == 256 && sizeof(TUID) == 16);
static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4 && offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PClassInfo) == 116 && offsetof(PClassInfo, cardinality) == 16 &&
              offsetof(PClassInfo, category) == 20 && offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo2) == 440 && offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(sizeof(PClassInfoW) == 696 && offsetof(PClassInfoW, name) == 52 &&
              offsetof(PClassInfoW, classFlags) == 180 && offsetof(PClassInfoW, subCategories) == 184 &&
              offsetof(PClassInfoW, vendor) == 312 && offsetof(PClassInfoW, version) == 440 &&
              offsetof(PClassInfoW, sdkVersion) == 568);
static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
              offsetof(BusInfo, flags) == 272);
static_assert(sizeof(RoutingInfo) == 12);
// The alignment of 8 is part of the check: with doubles aligned to 4, sampleRate would move from
// 16 to 12.
static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8 &&
              offsetof(ProcessSetup, maxSamplesPerBlock) == 8 && offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8 &&
              offsetof(AudioBusBuffers, silenceFlags) == 8 && offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8 &&
              offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, timeSigNumerator) == 80 && offsetof(ProcessContext, chord) == 88 &&
              offsetof(ProcessContext, smpteOffsetSubframes) == 92 && offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8 &&
              offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, unitId) == 784 &&
              offsetof(ParameterInfo, flags) == 788);
static_assert(sizeof(ViewRect) == 16 && offsetof(ViewRect, right) == 8);
static_assert(is32BitWindows ? sizeof(ProcessData) == 48 : sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, numOutputs) == 16);
// On 64-bit the seven pointers step by 8 from 24, so the last one lies at 24 + 6 * 8 = 72; on
// 32-bit Windows they step by 4 from 20 and end with 20 + 6 * 4 = 44.
static_assert(offsetof(ProcessData, inputs) == (is32BitWindows ? 20 : 24) &&
              offsetof(ProcessData, outputs) == (is32BitWindows ? 24 : 32) &&
              offsetof(ProcessData, inputParameterChanges) == (is32BitWindows ? 28 : 40) &&
              offsetof(ProcessData, outputParameterChanges) == (is32BitWindows ? 32 : 48) &&
              offsetof(ProcessData, inputEvents) == (is32BitWindows ? 36 : 56) &&
              offsetof(ProcessData, processContext) == (is32BitWindows ? 44 : 72));
// An interface pointer is one pointer to a method table.
static_assert(sizeof(IComponent) == sizeof(void*) && sizeof(IPlugView) == sizeof(void*));

// The ID of IComponent as the sheet of binary facts spells it out per platform.
#if defined(_WIN32)
static_assert(IComponent_iid.bytes[0] == '\x31' && IComponent_iid.bytes[3] == '\xE8' &&
              IComponent_iid.bytes[4] == '\xD5' && IComponent_iid.bytes[5] == '\xF2' &&
              IComponent_iid.bytes[6] == '\x01' && IComponent_iid.bytes[7] == '\x43' &&
              IComponent_iid.bytes[8] == '\x92' && IComponent_iid.bytes[15] == '\x02');
#else
// Bytes 0, 3, 4 and 7 are the ends of the first two words, where the two orders differ; 8 and 15
// are the same on both platforms. The literals are char like the array, so values above 7F compare
// correctly whether or not char is signed.
static_assert(IComponent_iid.bytes[0] == '\xE8' && IComponent_iid.bytes[3] == '\x31' &&
              IComponent_iid.bytes[4] == '\xF2' && IComponent_iid.bytes[7] == '\x01' &&
              IComponent_iid.bytes[8] == '\x92' && IComponent_iid.bytes[15] == '\x02');
#endif

} // namespace vst3
