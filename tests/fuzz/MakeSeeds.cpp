// Writes the fuzzer's seed corpus: real chunks of the plug-in, as a host
// stores them, for a few settings.
//   borvane_chunk_seeds DIRECTORY
#include "equaliser/Borvane.h"
#include "vst/MusicPluginVstAdaptor.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

VstIntPtr VSTCALLBACK host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

bool write(const std::string& path, const void* data, VstIntPtr size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    // The file is closed even after a short write, and the result of closing counts too, because
    // buffered bytes may fail only when they are flushed.
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: borvane_chunk_seeds DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    std::error_code error;
    // The error is not looked at: if the directory could not be made, the first write into it
    // fails and ends the program with status 1.
    std::filesystem::create_directories(directory, error);
    int written = 0;
    for (int setting = 0; setting < 4; ++setting) {
        MusicPluginVstAdaptor adaptor(host, std::make_unique<Borvane>());
        AEffect* effect = adaptor.getAeffect();
        // Setting 0 skips the loop and keeps the defaults. The others spread values over 0..1 in
        // steps of 1/16: for setting 1 and i = 3, 3 * 8 = 24, 24 % 17 = 7, which gives 0.4375.
        for (VstInt32 i = 0; i < effect->numParams && setting > 0; ++i)
            effect->setParameter(effect, i, static_cast<float>((i * (setting * 5 + 3)) % 17) / 16.0f);
        // Tab and newline also structure the chunk text, so this seed holds a name that has to be
        // told apart from nesting and line ends.
        if (setting == 3) {
            char name[] = "Tab\there\nand a line";
            effect->dispatcher(effect, effSetProgramName, 0, 0, name, 0);
        }
        for (int preset = 0; preset < 2; ++preset) {
            void* data = nullptr;
            const VstIntPtr size = effect->dispatcher(effect, effGetChunk, preset, 0, &data, 0);
            const std::string path =
                directory + "/" + (preset ? "program" : "bank") + std::to_string(setting) + ".txt";
            if (!write(path, data, size)) {
                std::fprintf(stderr, "borvane_chunk_seeds: cannot write %s\n", path.c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("%d seeds in %s\n", written, directory.c_str());
    return 0;
}
