// Borvane5.lv2 loaded through lilv by its URI, as LV2 hosts load it, and
// checked for what only LV2 has (tests/lv2/Lv2Checks.h).
//
//   lv2_hosttest [--tag threads] [--skip threads] [--only NAME]... [--list]
//
// Prints each failure and ends with "N passed, N failed"; the exit status is
// 1 when a check failed, 2 for wrong arguments.
#include "tests/lv2/Lv2Checks.h"
#include "tests/scenarios/Selection.h"

#include <cstdio>
#include <string>

Lv2Node lv2Uri(const char* uri) { return Lv2Node(lilv_new_uri(Lv2World::get().world(), uri)); }

Lv2Node lv2String(const char* text) { return Lv2Node(lilv_new_string(Lv2World::get().world(), text)); }

Lv2Signal::Lv2Signal(size_t frames, uint32_t seed) : left(frames), right(frames), outLeft(frames), outRight(frames)
{
    goldenNoise(seed, left.data(), right.data(), frames);
}

void Lv2Signal::run(Lv2Instance& instance)
{
    instance.run(left.data(), right.data(), outLeft.data(), outRight.data(), static_cast<uint32_t>(left.size()));
}

void runBlock(Lv2Instance& instance, uint32_t frames)
{
    Lv2Signal(frames).run(instance);
}

void setGolden(Lv2Instance& instance)
{
    for (const PortSetting& s : goldenSettings)
        instance.set(s.symbol, s.value);
    runBlock(instance);
}

namespace {

bool parseTag(const std::string& text, unsigned& tag)
{
    if (text != "threads")
        return false;
    tag = lv2Threads;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Selection selection;
    for (int i = 1; i < argc; ++i) {
        if (!selection.read(argc, argv, i, parseTag)) {
            std::fprintf(stderr, "usage: lv2_hosttest [--tag threads] [--skip threads] [--only NAME]... [--list]\n");
            return 2;
        }
    }
    std::vector<Lv2Check> checks;
    addLv2TurtleChecks(checks);
    addLv2PortChecks(checks);
    addLv2StateChecks(checks);
    addLv2RestoreOrderChecks(checks);
    addLv2ThreadChecks(checks);
    const std::vector<const Lv2Check*> selected = selection.from(checks);
    if (selection.list) {
        for (const Lv2Check* check : selected)
            std::printf("%s\n", check->name);
        return 0;
    }
    if (selected.empty()) {
        std::fprintf(stderr, "no check selected\n");
        return 2;
    }
    int passed = 0;
    int failed = 0;
    for (const Lv2Check* check : selected) {
        Checks results;
        (runScenario(std::string("LV2 ") + check->name, results, [&] { check->run(results); }) ? passed : failed)++;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
