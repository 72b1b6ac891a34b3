// Without libFuzzer: runs the fuzzer's checks over the files given, or the
// files in the directories given (the seeds, and inputs that once failed).
//   borvane_chunk_replay FILE|DIRECTORY...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// C linkage means only the name ties this declaration to the fuzz target, so a changed parameter
// list would link without complaint.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        // With the error_code overload a path that does not exist gives false instead of an
        // exception, so it lands in the file list and is reported when opening it fails.
        if (fs::is_directory(argv[i], error)) {
            for (const auto& entry : fs::directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.emplace_back(argv[i]);
        }
    }
    // Directories without regular files end here too, so a run that checked nothing does not count
    // as a pass.
    if (files.empty()) {
        std::fprintf(stderr, "borvane_chunk_replay: no inputs\n");
        return 2;
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "borvane_chunk_replay: cannot read %s\n", file.string().c_str());
            return 2;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s\n", file.string().c_str());
        // A failed check aborts without flushing stdio, so the name must be out beforehand: the
        // last one printed is the input that failed.
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
