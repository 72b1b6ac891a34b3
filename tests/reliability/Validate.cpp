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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

bool Context::expect(bool ok, const char* format, ...)
{
    if (ok)
        return true;
    const int count = ++failures;
    if (count > 10)
        return false;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    while (busy.test_and_set(std::memory_order_acquire)) {
    }
    messages.push_back(count == 10 ? std::string(text) + " (further failures not shown)" : std::string(text));
    busy.clear(std::memory_order_release);
    return false;
}

void printDigest(const PluginLibrary& library);

namespace {

bool parseTag(const char* text, unsigned& tag)
{
    if (std::strcmp(text, "threads") == 0)
        tag = tagThreads;
    else if (std::strcmp(text, "editor") == 0)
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
    bool quick = false;
    bool list = false;
    bool digest = false;
    unsigned wanted = 0;
    unsigned skipped = 0;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        unsigned tag = 0;
        if (arg == "--quick")
            quick = true;
        else if (arg == "--list")
            list = true;
        else if (arg == "--digest")
            digest = true;
        else if ((arg == "--tag" || arg == "--skip") && i + 1 < argc && parseTag(argv[i + 1], tag)) {
            (arg == "--tag" ? wanted : skipped) |= tag;
            ++i;
        } else if (arg == "--only" && i + 1 < argc)
            only.push_back(argv[++i]);
        else if (path.empty() && arg[0] != '-')
            path = arg;
        else
            return usage();
    }

    std::vector<const Scenario*> selected;
    for (const Scenario& scenario : allScenarios()) {
        if (wanted && !(scenario.tags & wanted))
            continue;
        if (scenario.tags & skipped)
            continue;
        bool named = only.empty();
        for (const std::string& name : only)
            named = named || name == scenario.name;
        if (named)
            selected.push_back(&scenario);
    }
    if (list) {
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
    const auto needsDisplay = [](const Scenario* scenario) { return (scenario->tags & tagEditor) != 0; };
    if (std::any_of(selected.begin(), selected.end(), needsDisplay) && !displayAvailable()) {
        selected.erase(std::remove_if(selected.begin(), selected.end(), needsDisplay), selected.end());
        std::printf("skipped: no display for the editor scenarios\n");
        if (selected.empty())
            return 77;
    }

    try {
        PluginLibrary library(path);
        int passed = 0;
        int failed = 0;
        for (const Scenario* scenario : selected) {
            std::printf("[ RUN  ] %s\n", scenario->name);
            std::fflush(stdout);
            Context context(library, quick);
            const auto start = std::chrono::steady_clock::now();
            try {
                scenario->run(context);
            } catch (const std::exception& e) {
                context.expect(false, "stopped by an exception: %s", e.what());
            } catch (...) {
                context.expect(false, "stopped by an unknown exception");
            }
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            for (const std::string& message : context.getMessages())
                std::printf("    %s\n", message.c_str());
            const bool ok = context.failureCount() == 0;
            std::printf("[ %s ] %s (%lld ms)\n", ok ? "PASS" : "FAIL", scenario->name, static_cast<long long>(ms));
            std::fflush(stdout);
            (ok ? passed : failed)++;
        }
        std::printf("%d passed, %d failed\n", passed, failed);
        return failed ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "borvane_validate: %s\n", e.what());
        return 2;
    }
}
