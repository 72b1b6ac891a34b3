// A host scenario: a name, what it does and checks, and the function that
// runs it against a loaded library. The list of all of them is in
// ScenarioList.cpp; Validate.cpp runs it.
#pragma once

#include "tests/reliability/PluginHost.h"
#include "tests/scenarios/Checks.h"

#include <vector>

enum ScenarioTag : unsigned {
    tagThreads = 1u << 0, // several host threads at once
    tagEditor = 1u << 1,  // needs a display
};

class Context : public Checks {
public:
    Context(const PluginLibrary& library, bool quick) : library(library), quick(quick) {}

    const PluginLibrary& library;
    // Reduced variant of the longer scenarios, for slow platforms.
    const bool quick;
};

struct Scenario {
    const char* name;
    const char* summary;
    unsigned tags;
    void (*run)(Context&);
};

const std::vector<Scenario>& allScenarios();
