// Which scenarios a scenario program runs, from the arguments both programs
// share: --quick, --list, --tag TAG, --skip TAG and --only NAME. The
// program reads its other arguments itself.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

struct Selection {
    // Reduced variants of the longer scenarios, for slow platforms.
    bool quick = false;
    // List the selected scenarios instead of running them.
    bool list = false;
    unsigned wanted = 0;  // only scenarios with one of these tags, when any
    unsigned skipped = 0; // none with any of these
    std::vector<std::string> only;

    // Reads argument i, and its value (advancing i); false when it is none
    // of the shared ones or its tag is unknown. parseTag names a tag's bit.
    bool read(int argc, char** argv, int& i, bool (*parseTag)(const std::string& text, unsigned& tag));

    bool selects(const std::string& name, unsigned tags) const;

    // The scenarios of the list that the arguments select.
    template <typename Scenario>
    std::vector<const Scenario*> from(const std::vector<Scenario>& scenarios) const
    {
        std::vector<const Scenario*> selected;
        for (const Scenario& scenario : scenarios)
            if (selects(scenario.name, scenario.tags))
                selected.push_back(&scenario);
        return selected;
    }
};

// Leaves out the scenarios with the tag, saying why once if there were any.
template <typename Scenario>
void leaveOut(std::vector<const Scenario*>& selected, unsigned tag, const char* why)
{
    const auto tagged = [tag](const Scenario* scenario) { return (scenario->tags & tag) != 0; };
    if (std::any_of(selected.begin(), selected.end(), tagged)) {
        selected.erase(std::remove_if(selected.begin(), selected.end(), tagged), selected.end());
        std::printf("skipped: %s\n", why);
    }
}
