// Runs the host scenarios against a built plug-in library:
//   borvane_validate LIBRARY [--quick] [--tag TAG]... [--skip TAG]... [--only NAME]... [--list]
//   borvane_validate LIBRARY --digest
// TAG is threads or editor. --tag runs only scenarios with one of the
// tags given, --skip leaves out those with any of them. Prints each failure
// and ends with "N passed, N failed"; the exit status is 1 when one failed,
// 2 when the library could not be loaded or the arguments are wrong. Without
// a display the editor scenarios are left out; 77 (skipped) when nothing else
// was selected.
// --digest prints a digest of what the library computes for fixed input
// instead, to compare builds for different platforms.
#include "tests/reliability/HostWindow.h"
#include "tests/reliability/Scenario.h"
#include "tests/scenarios/Selection.h"

#include <cstdio>
#include <exception>
#include <string>

void printDigest(const PluginLibrary& library);

namespace {

bool parseTag(const std::string& text, unsigned& tag)
{
    if (text == "threads")
        tag = tagThreads;
    else if (text == "editor")
        tag = tagEditor;
    else
        return false;
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: borvane_validate LIBRARY [--quick] [--tag threads|editor]... "
                         "[--skip threads|editor]... [--only SCENARIO]... [--list]\n"
                         "       borvane_validate LIBRARY --digest\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string path;
    bool digest = false;
    Selection selection;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (selection.read(argc, argv, i, parseTag))
            continue;
        if (arg == "--digest")
            digest = true;
        else if (path.empty() && arg[0] != '-')
            path = arg;
        else
            return usage();
    }

    std::vector<const Scenario*> selected = selection.from(allScenarios());
    if (selection.list) {
        for (const Scenario* scenario : selected)
            std::printf("%-40s %s\n", scenario->name, scenario->summary);
        return 0;
    }
    if (path.empty())
        return usage();
    if (digest) {
        try {
            PluginLibrary library(path);
            printDigest(library);
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "borvane_validate: %s\n", e.what());
            return 2;
        }
    }
    if (selected.empty()) {
        std::fprintf(stderr, "no scenario selected\n");
        return 2;
    }
    if (!displayAvailable()) {
        leaveOut(selected, tagEditor, "no display for the editor scenarios");
        if (selected.empty())
            return 77;
    }

    try {
        PluginLibrary library(path);
        int passed = 0;
        int failed = 0;
        for (const Scenario* scenario : selected) {
            Context context(library, selection.quick);
            const bool ok = runScenario(scenario->name, context, [&] { scenario->run(context); });
            (ok ? passed : failed)++;
        }
        std::printf("%d passed, %d failed\n", passed, failed);
        return failed ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borvane_validate: %s\n", e.what());
        return 2;
    }
}
