// A host scenario: a name, what it does and checks, and the function that
// runs it against a loaded library. The list of all of them is in
// ScenarioList.cpp; Validate.cpp runs it.
#pragma once

#include "tests/reliability/PluginHost.h"

#include <atomic>
#include <cstdarg>
#include <string>
#include <vector>

// MinGW's printf checks follow the system's runtime, which lacks %zu; the C
// library used there has it.
#if defined(__MINGW32__)
#define VALIDATE_PRINTF gnu_printf
#else
#define VALIDATE_PRINTF printf
#endif

enum ScenarioTag : unsigned {
    tagThreads = 1u << 0, // several host threads at once
    tagEditor = 1u << 1,  // needs a display
};

class Context {
public:
    Context(const PluginLibrary& library, bool quick) : library(library), quick(quick) {}

    const PluginLibrary& library;
    // Reduced variant of the longer scenarios, for slow platforms.
    const bool quick;

    // Records a failure when ok is false; returns ok. Callable from any
    // thread. Only the first failures of a scenario are kept in full.
    bool expect(bool ok, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(VALIDATE_PRINTF, 3, 4)))
#endif
        ;

    int failureCount() const { return failures.load(); }
    const std::vector<std::string>& getMessages() const { return messages; }

private:
    std::atomic<int> failures{0};
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    std::vector<std::string> messages;
};

struct Scenario {
    const char* name;
    const char* summary;
    unsigned tags;
    void (*run)(Context&);
};

const std::vector<Scenario>& allScenarios();
