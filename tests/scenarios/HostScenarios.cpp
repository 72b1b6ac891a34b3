// Every shared host scenario, in the order they run.
#include "tests/scenarios/HostScenario.h"

// Declared here and not in a header: a new group needs its declaration here and its call below, or
// its scenarios are not in the list.
void addAudioScenarios(std::vector<HostScenario>& list);
void addAutomationScenarios(std::vector<HostScenario>& list);
void addStateTextScenarios(std::vector<HostScenario>& list);
void addStateEdgeScenarios(std::vector<HostScenario>& list);
void addRobustnessScenarios(std::vector<HostScenario>& list);
void addThreadScenarios(std::vector<HostScenario>& list);
void addEditorScenarios(std::vector<HostScenario>& list);

const std::vector<HostScenario>& hostScenarios()
{
    // Filled once, on the first call. Later calls return the same vector, so pointers to its
    // elements stay valid while the program runs.
    static const std::vector<HostScenario> list = [] {
        std::vector<HostScenario> scenarios;
        addAudioScenarios(scenarios);
        addAutomationScenarios(scenarios);
        addStateTextScenarios(scenarios);
        addStateEdgeScenarios(scenarios);
        addRobustnessScenarios(scenarios);
        addThreadScenarios(scenarios);
        addEditorScenarios(scenarios);
        return scenarios;
    }();
    return list;
}
