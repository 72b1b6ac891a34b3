// Every host scenario, in the order they run.
#include "tests/reliability/Scenario.h"

// Declared here and not in a header, so a new group needs both a declaration and a call below; a
// missing definition shows up when linking.
void addStateScenarios(std::vector<Scenario>& list);
void addAudioScenarios(std::vector<Scenario>& list);
void addRobustnessScenarios(std::vector<Scenario>& list);
void addThreadScenarios(std::vector<Scenario>& list);
void addEditorScenarios(std::vector<Scenario>& list);

const std::vector<Scenario>& allScenarios()
{
    // Built once, on the first call; later calls return the same list, so references to it stay
    // valid.
    static const std::vector<Scenario> list = [] {
        std::vector<Scenario> scenarios;
        addStateScenarios(scenarios);
        addAudioScenarios(scenarios);
        addRobustnessScenarios(scenarios);
        addThreadScenarios(scenarios);
        addEditorScenarios(scenarios);
        return scenarios;
    }();
    return list;
}
