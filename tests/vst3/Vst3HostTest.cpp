// A small VST 3 host that loads the built bundle the way hosts do and checks
// what only VST 3 has (the files named in Vst3HostTest.h). The shared host
// scenarios (tests/scenarios) check its audio, state and texts against the
// VST 2 library of the same build.
//
//   vst3hosttest BUNDLE VST2LIBRARY [--editor]
//   vst3hosttest --values BUNDLE ID=TEXT...   print ID=value for each text as
//                                             the plug-in reads it, in a host's
//                                             plain terms (normalizedParamToPlain)
//
// Plain C++ so that it also cross-compiles and runs the DLLs under Wine.
#include "tests/vst3/Vst3HostTest.h"

#include "tests/reliability/HostChecks.h"
#include "tests/vst3/Vst3EditorTest.h"
#include "vst3/Vst3Text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vst3;

// The four words of an ID as its text form, from the platform's byte order.
std::string uidText(const char* b)
{
    // The step through unsigned char stops sign extension: a byte 0x80 would otherwise become
    // 0xFFFFFF80 and spoil the other bytes of its word.
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[i])); };
    const auto be = [&](int at) { return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3); };
#if defined(_WIN32)
    // Windows IDs have the COM layout: a little-endian 32-bit field, then two little-endian 16-bit
    // ones. Bytes 78 56 34 12 BC 9A F0 DE read as 12345678 and 9ABCDEF0. The last eight bytes are
    // in plain order on both platforms.
    const uint32_t w1 = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    const uint32_t w2 = (byte(4) | byte(5) << 8) << 16 | byte(6) | byte(7) << 8;
#else
    const uint32_t w1 = be(0), w2 = be(4);
#endif
    // Four words of eight digits and the terminator.
    char out[33];
    std::snprintf(out, sizeof out, "%08X%08X%08X%08X", w1, w2, be(8), be(12));
    return out;
}

std::u16string toUtf16(const std::string& text)
{
    std::vector<char16_t> buffer(text.size() + 1);
    copyToUtf16(buffer.data(), buffer.size(), text);
    return std::u16string(buffer.data());
}

std::string stateText(Vst3Instance& instance)
{
    MemoryStream stream;
    CHECK_EQ(instance.component->getState(&stream), kResultOk);
    // The text follows a 12-byte header, whose fields stateRoundTrip checks. A shorter stream
    // gives an empty text, which then fails the comparison in the caller.
    return stream.data.size() >= 12 ? stream.data.substr(12) : std::string();
}

std::string stringByValue(IEditController* controller, ParamID id, double value)
{
    String128 s{};
    controller->getParamStringByValue(id, value, s);
    return utf16ToUtf8(s, 128);
}

namespace {

// The factory's first class, which the factory's own checks look at.
Uid firstClass(const Vst3Module& module)
{
    PClassInfo info{};
    if (module.factory()->getClassInfo(0, &info) != kResultOk)
        throw std::runtime_error("the factory has no class");
    Uid id{0, 0, 0, 0};
    std::memcpy(id.bytes.data(), info.cid, 16);
    return id;
}

// For scripts that drive other hosts: the plain values of typed texts.
int printValues(const Vst3Module& module, int count, char** settings)
{
    Vst3Instance instance(module, firstClass(module));
    for (int i = 0; i < count; ++i) {
        const std::string setting = settings[i];
        const size_t equals = setting.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "not ID=TEXT: %s\n", settings[i]);
            return 2;
        }
        const ParamID id = static_cast<ParamID>(std::stoul(setting.substr(0, equals)));
        std::u16string typed = toUtf16(setting.substr(equals + 1));
        ParamValue value = 0;
        if (instance.controller->getParamValueByString(id, &typed[0], value) != kResultOk) {
            std::fprintf(stderr, "parameter %u does not read \"%s\"\n", id, setting.c_str() + equals + 1);
            return 1;
        }
        std::printf("%u=%.17g\n", id, instance.controller->normalizedParamToPlain(id, value));
    }
    return 0;
}

// Every check, or the editor's alone.
int runChecks(const char* bundle, const char* vst2Path, bool editor)
{
    const Vst3Module module(bundle);
    const PluginLibrary vst2(vst2Path);
    const Vst3Subject subject{module, vst2, bundle, firstClass(module)};
    if (editor) {
        int result = 0;
        runHostScenario("editor", [&] { result = runEditorScenario(module, subject.classId); });
        if (result == 77)
            return 77;
    } else {
        const struct {
            const char* name;
            void (*run)(const Vst3Subject&);
        } checks[] = {{"factory and classes", factoryAndClasses},
                      {"interface slots", interfaceSlots},
                      {"interfaces and buses", interfacesAndBuses},
                      {"parameters and texts", parametersAndTexts},
                      {"state streams", stateStreams},
                      {"parameter queues", parameterQueues},
                      {"calls out of order", callsOutOfOrder}};
        for (const auto& check : checks)
            runHostScenario(check.name, [&] { check.run(subject); });
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--values") == 0) {
        try {
            const Vst3Module module(argv[2]);
            return printValues(module, argc - 3, argv + 3);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: vst3hosttest BUNDLE VST2LIBRARY [--editor]\n");
        return 2;
    }
    try {
        return runChecks(argv[1], argv[2], argc == 4 && std::strcmp(argv[3], "--editor") == 0);
    } catch (const std::exception& e) {
        std::printf("FAILED: %s\n", e.what());
        return 1;
    }
}
