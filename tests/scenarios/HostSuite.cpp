// Runs the shared host scenarios against one format's library:
//   host_suite FORMAT [LIBRARY] [--reference VST2_LIBRARY] [--quick] [--tag TAG]... [--skip TAG]...
//              [--only NAME]... [--list]
// FORMAT is vst2, vst3 (LIBRARY the bundle), clap or lv2 (LIBRARY the
// bundle folder, or none for the build's; the plug-in is found by the URI
// of the product the program links). TAG is threads, editor,
// reference or equaliser. The scenarios comparing with the VST 2 library
// need --reference. Prints each failure and ends with "N passed, N failed";
// the exit status is 1 when one failed, 2 when the library could not be
// loaded or the arguments are wrong. Without a display the editor scenarios
// are left out with a message; 77 (skipped) when nothing else was selected.
// host_suite_testgain, the same for the test product, leaves out the
// scenarios that know the equaliser.
#include "tests/reliability/HostWindow.h"
#include "tests/scenarios/Drivers.h"
#include "tests/scenarios/HostScenario.h"
#include "tests/scenarios/Selection.h"

#if defined(BORVANE_HAVE_LV2_HOST)
#include "tests/lv2/Lv2Host.h"
#include "ProductIdentity.h"
#endif

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

// The plug-in whose parameters convert plain values: Borvane5, or the test
// product in host_suite_testgain.
#if defined(BORVANE_SUITE_TESTGAIN)
#include "tests/testplugin/TestGain.h"
using Mirror = TestGain;
constexpr bool mirrorHasEditor = false;
#else
#include "equaliser/Borvane.h"
using Mirror = Borvane;
constexpr bool mirrorHasEditor = true;
#endif

namespace {

bool parseTag(const std::string& text, unsigned& tag)
{
    if (text == "threads")
        tag = hostThreads;
    else if (text == "editor")
        tag = hostEditor;
    else if (text == "reference")
        tag = hostReference;
    else if (text == "equaliser")
        tag = hostEqualiser;
    else
        return false;
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: host_suite vst2|vst3|clap|lv2 [LIBRARY] [--reference VST2_LIBRARY] [--quick] "
                         "[--tag TAG]... [--skip TAG]... [--only SCENARIO]... [--list]\n");
    return 2;
}

std::unique_ptr<HostDriver> makeDriver(const std::string& format, const std::string& path, const ParameterList& mirror)
{
    if (format == "vst2")
        return makeVst2Driver(path);
    if (format == "vst3")
        return makeVst3Driver(path);
#if defined(BORVANE_HAVE_CLAP)
    if (format == "clap")
        return makeClapDriver(path, mirror);
#endif
#if defined(BORVANE_HAVE_LV2_HOST)
    if (format == "lv2")
        return makeLv2Driver(mirror, {thisProduct.lv2Uri, thisProduct.lv2StateUri}, path);
#endif
    (void)mirror;
    throw std::runtime_error("no driver for " + format + " in this build");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string format = argv[1];
    std::string path;
    std::string referencePath;
    Selection selection;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (selection.read(argc, argv, i, parseTag))
            continue;
        if (arg == "--reference" && i + 1 < argc)
            referencePath = argv[++i];
        else if (path.empty() && arg[0] != '-')
            path = arg;
        else
            return usage();
    }

    std::vector<const HostScenario*> selected = selection.from(hostScenarios());
    if (selection.list) {
        for (const HostScenario* scenario : selected)
            std::printf("%-32s %s\n", scenario->name, scenario->summary);
        return 0;
    }
    if (selected.empty()) {
        std::fprintf(stderr, "no scenario selected\n");
        return 2;
    }
    if (!displayAvailable())
        leaveOut(selected, hostEditor, "no display for the editor scenarios");
    if (referencePath.empty())
        leaveOut(selected, hostReference, "no VST 2 library to compare with (--reference)");
#if defined(BORVANE_SUITE_TESTGAIN)
    leaveOut(selected, hostEqualiser, "the scenarios that know the equaliser's parameters and programs");
#endif
    if (selected.empty())
        return 77;

    try {
        const Mirror mirror;
        const std::unique_ptr<HostDriver> driver = makeDriver(format, path, mirror.getParameters());
        const std::unique_ptr<HostDriver> reference = referencePath.empty() ? nullptr : makeVst2Driver(referencePath);
        int passed = 0;
        int failed = 0;
        for (const HostScenario* scenario : selected) {
            HostContext context(*driver, reference.get(), selection.quick, mirrorHasEditor && driver->drivesEditors());
            const std::string name = std::string(driver->format()) + " " + scenario->name;
            const bool ok = runScenario(name, context, [&] { scenario->run(context); });
            (ok ? passed : failed)++;
        }
        std::printf("%d passed, %d failed\n", passed, failed);
        return failed ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "host_suite: %s\n", e.what());
        return 2;
    }
}
