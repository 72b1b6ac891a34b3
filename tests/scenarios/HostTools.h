// What the shared scenarios share: a setting in which the plug-in does real
// work, changes made alike on a driver's instance and on the reference, and
// one checked block.
#pragma once

#include "tests/reliability/AudioBuffers.h"
#include "tests/scenarios/HostScenario.h"

#include <string>
#include <vector>

struct Change {
    int index;
    double value;
    int offset;
};

// The equaliser's bands spread over the spectrum, boosting and cutting, in
// every design (or, for another plug-in, each parameter off its default):
// the output stays within busyBound for inputs within ±1.
std::vector<Change> busySetting(const HostInstance& instance);
constexpr float busyBound = 100.0f;
// The equaliser's master gain and every band's gain at the top, the bands
// spread (or, for another plug-in, every parameter at its top).
std::vector<Change> fullBoostSetting(const HostInstance& instance);
// The largest output any setting gives for inputs within ±1, with room for
// a coefficient glide's overshoot.
constexpr float extremeBound = 1.0e7f;

// Makes the changes on the instance and, when given, the same changes as
// they reached the plug-in on the reference. Indexes past the plug-in's
// parameters wrap around.
void applyChanges(HostInstance& instance, const std::vector<Change>& changes, HostInstance* reference = nullptr);

// One block from the buffers' inputs into their outputs, then the checks
// every block gets: guard zones intact, input untouched, output finite and
// within bound. Returns false (having recorded why) on the first fault.
bool processChecked(Checks& checks, HostInstance& instance, StereoBuffers& buffers, int frames, float bound,
                    const std::string& where);

// The two instances' outputs are the same bits; false (recorded) if not.
bool sameOutput(Checks& checks, const StereoBuffers& expected, const StereoBuffers& actual, int frames,
                const std::string& where);
