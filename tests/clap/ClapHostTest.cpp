// Loads a .clap file as a CLAP host does and checks what only CLAP has (the
// files named in ClapHostTest.h). The shared host scenarios
// (tests/scenarios) check its audio, state and texts against the VST 2
// library of the same build. Plain C++ so that the Windows build runs it
// under Wine.
//
//   clap_hosttest CLAP_FILE
//   clap_hosttest --editor CLAP_FILE   (Windows: the editor in a host window)
#include "tests/clap/ClapHostTest.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

int runChecks(const char* path, bool editor)
{
    const ClapLibrary library(path);
    const ClapFactory factory(library);
    const ClapSubject subject{library, factory.get()};
#if defined(_WIN32)
    if (editor) {
        bool shown = true;
        runHostScenario("win32 editor", [&] { shown = win32Editor(subject); });
        if (!shown) {
            std::puts("skipped: no display, the host window cannot be created");
            return 77;
        }
    }
#endif
    if (!editor) {
        const struct {
            const char* name;
            void (*run)(const ClapSubject&);
        } checks[] = {{"entry and factory", entryAndFactory},
                      {"stages and threads", stagesAndThreads},
                      {"audio ports", audioPorts},
                      {"parameter info", parameterInfo},
                      {"parameter texts", parameterTexts},
                      {"odd events", oddEvents},
                      {"audio edges", audioEdges},
                      {"flush while stopped", flushWhileStopped},
                      {"state streams", stateStreams}};
        for (const auto& check : checks)
            runHostScenario(check.name, [&] { check.run(subject); });
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    const bool editor = argc == 3 && std::strcmp(argv[1], "--editor") == 0;
#else
    const bool editor = false;
#endif
    if (argc != 2 && !editor) {
        std::fprintf(stderr, "usage: clap_hosttest CLAP_FILE\n");
        return 2;
    }
    try {
        return runChecks(argv[argc - 1], editor);
    } catch (const std::exception& e) {
        std::printf("FAILED: %s\n", e.what());
        return 1;
    }
}
