/*
 * Builds lists of parameter changes, sends them to one instance or to two alike, and checks the
 * blocks that follow. Changes have to be applied before the block that should carry them. The
 * checks record a failure in the Checks object they are given and also return false, so that a
 * caller can stop there.
 */
#include "tests/scenarios/HostTools.h"

#include <cstring>

std::vector<Change> busySetting(const HostInstance& instance)
{
    std::vector<Change> changes;
    // The count stands for the equaliser: one master parameter and five bands of six, 1 + 5 * 6 =
    // 31. A plug-in with any other count takes the general loop below.
    if (instance.parameterCount() == 31) {
        static const double frequency[] = {0.1, 0.3, 0.5, 0.7, 0.9};
        static const double gain[] = {0.8, 0.3, 0.75, 0.2, 0.7};
        static const double q[] = {0.5, 0.9, 0.2, 0.7, 0.4};
        static const double compensation[] = {0, 1, 0, 1, 1};
        static const double type[] = {0, 0.5, 1, 0, 1};
        changes.push_back({0, 0.3, 0});
        for (int b = 0; b < 5; ++b) {
            const int base = 1 + 6 * b;
            for (const Change& c : {Change{base, frequency[b], 0}, Change{base + 1, gain[b], 0},
                                    Change{base + 2, q[b], 0}, Change{base + 3, 0, 0},
                                    Change{base + 4, compensation[b], 0}, Change{base + 5, type[b], 0}})
                changes.push_back(c);
        }
        return changes;
    }
    // Below a half: switches stay off.
    for (int i = 0; i < instance.parameterCount(); ++i)
        changes.push_back({i, 0.1 + 0.35 * ((i * 7) % 11) / 10.0, 0});
    return changes;
}

std::vector<Change> fullBoostSetting(const HostInstance& instance)
{
    std::vector<Change> changes;
    if (instance.parameterCount() == 31) {
        changes.push_back({0, 1.0, 0});
        for (int b = 0; b < 5; ++b) {
            changes.push_back({2 + 6 * b, 1.0, 0});
            // Band b starts at 1 + 6 * b, its gain one further on: for b = 4 this sets index 25 to
            // 0.8.
            changes.push_back({1 + 6 * b, 0.2 * b, 0});
        }
        return changes;
    }
    for (int i = 0; i < instance.parameterCount(); ++i)
        changes.push_back({i, 1.0, 0});
    return changes;
}

void applyChanges(HostInstance& instance, const std::vector<Change>& changes, HostInstance* reference)
{
    // Values a VST 2 host can send (floats), so that the reference gets
    // the very value the tested format carries. The tables name the
    // equaliser's parameters; for a plug-in with fewer they wrap around.
    const int count = instance.parameterCount();
    for (const Change& c : changes) {
        // With 4 parameters, index 14 lands on 14 % 4 = 2.
        const int index = c.index % count;
        const double delivered = instance.setParameter(index, static_cast<float>(c.value), c.offset);
        // Sends what the first instance received, not c.value: a format that converts to plain
        // values and back may round, and the outputs could then differ in their bits.
        if (reference)
            reference->setParameter(index, delivered, c.offset);
    }
}

bool processChecked(Checks& checks, HostInstance& instance, StereoBuffers& buffers, int frames, float bound,
                    const std::string& where)
{
    instance.process(buffers.inputs(), buffers.outputs(), frames);
    return checkedBlock(checks, buffers, frames, bound, where);
}

bool sameOutput(Checks& checks, const StereoBuffers& expected, const StereoBuffers& actual, int frames,
                const std::string& where)
{
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i) {
            // Compared as integers, since == on floats would accept 0 against -0 and reject a NaN
            // against the same NaN.
            uint32_t a, b;
            std::memcpy(&a, &expected.output(c)[i], sizeof a);
            std::memcpy(&b, &actual.output(c)[i], sizeof b);
            if (!checks.expect(a == b, "%s: channel %d frame %d is %.9g, expected %.9g", where.c_str(), c, i,
                               actual.output(c)[i], expected.output(c)[i]))
                return false;
        }
    return true;
}
