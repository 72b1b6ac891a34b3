// Renders the golden settings through the LV2 DSP library's ports with a
// bare host (the descriptor by dlopen, no lilv), so that a cross build can
// show under an emulator that it computes the bits of the native build.
//
//   lv2_render LIBRARY [--digest]   prints a hash of every output bit
#include "equaliser/Borvane.h"
#include "lv2/ControlPorts.h"
#include "tests/lv2/GoldenPorts.h"

#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    // The wrong number of arguments or an unknown second one ends with status 2, while a library
    // that gives no instance ends with 1, so a caller can tell the two apart.
    if (argc != 2 && !(argc == 3 && std::strcmp(argv[2], "--digest") == 0)) {
        std::fprintf(stderr, "usage: lv2_render LIBRARY [--digest]\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    // A failed dlopen, a missing symbol or a null descriptor each pass a null on to the next step,
    // so the one check of the instance below covers them all.
    const auto entry = library ? reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor")) : nullptr;
    const LV2_Descriptor* descriptor = entry ? entry(0) : nullptr;
    LV2_Handle instance = descriptor ? descriptor->instantiate(descriptor, 44100.0, "", nullptr) : nullptr;
    if (!instance) {
        std::fprintf(stderr, "cannot instantiate %s\n", argv[1]);
        return 1;
    }

    const Borvane borvane;
    const std::vector<ControlPort> ports = describeControlPorts(borvane.getParameters());
    // One slot more than the described ports: the last is connected like the rest, but neither the
    // defaults nor set() write it. The plugin is given the address of each element, so the vector
    // must not be resized from here on.
    std::vector<float> controls(ports.size() + 1);
    for (size_t i = 0; i < ports.size(); ++i)
        controls[i] = ports[i].defaultValue;
    for (uint32_t i = 0; i < controls.size(); ++i)
        descriptor->connect_port(instance, firstControlPort + i, &controls[i]);
    // Writes straight into the connected floats, so new values need no reconnecting. A symbol that
    // matches no port changes nothing.
    auto set = [&](const std::vector<PortSetting>& settings) {
        for (const PortSetting& s : settings)
            for (size_t i = 0; i < ports.size(); ++i)
                if (ports[i].symbol == s.symbol)
                    controls[i] = s.value;
    };

    set(goldenSettings);
    descriptor->activate(instance);
    std::vector<float> left(512), right(512), outLeft(512), outRight(512);
    descriptor->connect_port(instance, firstAudioInput, left.data());
    descriptor->connect_port(instance, firstAudioInput + 1, right.data());
    descriptor->connect_port(instance, firstAudioOutput, outLeft.data());
    descriptor->connect_port(instance, firstAudioOutput + 1, outRight.data());
    uint64_t hash = hashStart;
    // The instance runs on through all eight blocks, so the changes at round 3, after 3 * 512 =
    // 1536 frames, meet filters already in motion.
    for (int round = 0; round < 8; ++round) {
        if (round == 3)
            set(goldenChanges);
        goldenNoise(1000 + static_cast<uint32_t>(round), left.data(), right.data(), 512);
        descriptor->run(instance, 512);
        for (int i = 0; i < 512; ++i) {
            mixHash(hash, outLeft[i]);
            mixHash(hash, outRight[i]);
        }
    }
    descriptor->deactivate(instance);
    descriptor->cleanup(instance);
    // The descriptor's functions live in the library, so it is closed only after cleanup has
    // returned.
    dlclose(library);
    std::printf("%016" PRIx64 "\n", hash);
    return 0;
}
