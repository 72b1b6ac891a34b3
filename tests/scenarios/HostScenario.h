// A shared host scenario: a name, what it does and checks, and the function
// that runs it through a driver. The list is in HostScenarios.cpp;
// HostSuite.cpp runs it against one format's library.
#pragma once

#include "tests/scenarios/Checks.h"
#include "tests/scenarios/HostDriver.h"

#include <vector>

enum HostScenarioTag : unsigned {
    hostThreads = 1u << 0,   // several host threads at once
    hostEditor = 1u << 1,    // needs a display
    hostReference = 1u << 2, // compares with the VST 2 library of the same build
};

class HostContext : public Checks {
public:
    HostContext(const HostDriver& driver, const HostDriver* reference, bool quick)
        : driver(driver), reference(reference), quick(quick)
    {
    }

    const HostDriver& driver;
    // The VST 2 library of the same build; null when none was given.
    const HostDriver* const reference;
    // Reduced variant of the longer scenarios, for slow platforms.
    const bool quick;
};

struct HostScenario {
    const char* name;
    const char* summary;
    unsigned tags;
    void (*run)(HostContext&);
};

const std::vector<HostScenario>& hostScenarios();
