// CHECK and CHECK_EQ for the format test hosts, over the one check mechanism
// of the host scenarios: a failed check records its line and text with the
// Checks of the scenario running (runHostScenario), which reports them as
// every scenario program does. The counts make the program's result. Plain
// C++, so that the hosts also cross-compile and run under Wine.
#pragma once

#include "tests/scenarios/Checks.h"

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

inline int passed = 0;
inline int failed = 0;
inline Checks* scenarioChecks = nullptr;

inline void check(bool ok, const std::string& what, int line)
{
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    if (scenarioChecks)
        scenarioChecks->expect(false, "line %d: %s", line, what.c_str());
    else
        std::printf("FAILED line %d: %s\n", line, what.c_str());
}

template <typename A, typename B>
void checkEqual(const A& actual, const B& expected, const char* text, int line)
{
    if (actual == expected) {
        ++passed;
        return;
    }
    std::ostringstream out;
    out << text << ": got \"" << actual << "\", expected \"" << expected << "\"";
    check(false, out.str(), line);
}

// One scenario with checks of its own; an exception out of it counts as a
// failed check.
inline void runHostScenario(const char* name, const std::function<void()>& body)
{
    Checks checks;
    scenarioChecks = &checks;
    const int before = failed;
    if (!runScenario(name, checks, body) && failed == before)
        ++failed;
    scenarioChecks = nullptr;
}

#define CHECK(cond) check((cond), #cond, __LINE__)
#define CHECK_EQ(actual, expected) checkEqual((actual), (expected), #actual, __LINE__)
