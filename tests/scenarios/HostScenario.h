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
    hostEqualiser = 1u << 3, // knows the equaliser's parameters and programs
};

class HostContext : public Checks {
public:
    HostContext(const HostDriver& driver, const HostDriver* reference, bool quick, bool editor)
        : driver(driver), reference(reference), quick(quick), editor(editor)
    {
    }

    const HostDriver& driver;
    // The VST 2 library of the same build; null when none was given.
    const HostDriver* const reference;
    // Reduced variant of the longer scenarios, for slow platforms.
    const bool quick;
    // The plug-in has an editor, and the driver can open it.
    const bool editor;
};

struct HostScenario {
    const char* name;
    const char* summary;
    unsigned tags;
    void (*run)(HostContext&);
};

const std::vector<HostScenario>& hostScenarios();
