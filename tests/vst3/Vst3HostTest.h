// The VST 3 test host's checks of what only VST 3 has, one file per kind:
// the factory (Vst3FactoryTest.cpp), vtable slots, interfaces and buses
// (Vst3SlotsTest.cpp), parameter info and texts (Vst3ParametersTest.cpp),
// state streams (Vst3StreamsTest.cpp), parameter queues and process calls
// (Vst3QueuesTest.cpp), calls out of the format's order
// (Vst3CallOrderTest.cpp). Vst3HostTest.cpp runs them; each records with
// HostChecks.h's CHECK.
#pragma once

#include "tests/reliability/PluginLibrary.h"
#include "tests/vst3/Vst3Host.h"

#include <string>
#include <vector>

// What the checks look at: the bundle's module, its one class, and the VST 2
// library of the same build.
struct Vst3Subject {
    const Vst3Module& module;
    const PluginLibrary& vst2;
    std::string bundle;
    vst3::Uid classId;
};

constexpr int vst3ParameterCount = 31;

void factoryAndClasses(const Vst3Subject& subject);
void interfaceSlots(const Vst3Subject& subject);
void interfacesAndBuses(const Vst3Subject& subject);
void parametersAndTexts(const Vst3Subject& subject);
void stateStreams(const Vst3Subject& subject);
void parameterQueues(const Vst3Subject& subject);
void callsOutOfOrder(const Vst3Subject& subject);

// The four words of an ID as its text form, from the platform's byte order.
std::string uidText(const char* bytes);
std::u16string toUtf16(const std::string& text);
// The text of the component's state, after its header.
std::string stateText(Vst3Instance& instance);
std::string stringByValue(vst3::IEditController* controller, vst3::ParamID id, double value);

// Stereo input and output buffers for a block at an offset.
struct Signal {
    explicit Signal(size_t frames) : left(frames), right(frames), outLeft(frames), outRight(frames) {}
    const float* const* inputs(size_t at) { return in[0] = &left[at], in[1] = &right[at], in; }
    float* const* outputs(size_t at) { return out[0] = &outLeft[at], out[1] = &outRight[at], out; }

    std::vector<float> left, right, outLeft, outRight;

private:
    const float* in[2] = {nullptr, nullptr};
    float* out[2] = {nullptr, nullptr};
};
