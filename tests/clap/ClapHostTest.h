// The CLAP test host's checks of what only CLAP has, one file per kind: the
// entry and factory (ClapEntryTest.cpp), stages and threads
// (ClapStagesTest.cpp), audio ports and parameters
// (ClapPortsAndParamsTest.cpp), events, audio edges and flushes
// (ClapEventsTest.cpp), state streams (ClapStreamsTest.cpp), and on Windows
// the editor in a host window (ClapWin32EditorTest.cpp). ClapHostTest.cpp
// runs them; each records with HostChecks.h's CHECK.
#pragma once

#include "tests/clap/ClapTestHost.h"
#include "tests/reliability/HostChecks.h"

#include <algorithm>
#include <cmath>

// What the checks look at: the library and its one factory.
struct ClapSubject {
    const ClapLibrary& library;
    const clap_plugin_factory* factory;
};

constexpr uint32_t clapParameterCount = 31;

void entryAndFactory(const ClapSubject& subject);
void stagesAndThreads(const ClapSubject& subject);
void audioPorts(const ClapSubject& subject);
void parameterInfo(const ClapSubject& subject);
void parameterTexts(const ClapSubject& subject);
void oddEvents(const ClapSubject& subject);
void audioEdges(const ClapSubject& subject);
void flushWhileStopped(const ClapSubject& subject);
void stateStreams(const ClapSubject& subject);
#if defined(_WIN32)
// False when there is no host window to embed in (Wine without a display).
bool win32Editor(const ClapSubject& subject);
#endif

// A host value comes back after its trip through the normalised float.
inline bool closeTo(double actual, double expected)
{
    return std::fabs(actual - expected) <= 1e-6 * std::max(1.0, std::fabs(expected));
}

// One instance activated and processing.
struct Running {
    Running(const clap_plugin_factory* factory, TestHost& host, double rate = 48000) : instance(factory, host)
    {
        CHECK(instance.activate(rate));
        CHECK(instance.start());
    }
    ClapInstance instance;
};
