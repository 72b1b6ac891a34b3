// The component's state as VST 3 hosts store it: the header's bytes, the
// controller's empty state of its own, a state read in small pieces from
// among a host's other data, the controller following the component, and
// the answers to streams that are not ours, each leaving both sides as
// they were.
#include "tests/reliability/HostChecks.h"
#include "tests/vst3/Vst3HostTest.h"

#include <cmath>
#include <cstdint>

using namespace vst3;

namespace {

struct Change {
    ParamID id;
    double value;
};

// Every band at work, each design, some compensation off.
std::vector<Change> busySetting()
{
    std::vector<Change> changes{{0, 0.6}};
    for (ParamID b = 0; b < 5; ++b) {
        const ParamID base = 1 + 6 * b;
        changes.push_back({base + 0, 0.15 + 0.17 * b});
        changes.push_back({base + 1, b % 2 ? 0.3 : 0.8});
        changes.push_back({base + 2, 0.35 + 0.1 * b});
        changes.push_back({base + 3, 0.0});
        changes.push_back({base + 4, b % 2 ? 0.0 : 1.0});
        changes.push_back({base + 5, (b % 3) / 2.0});
    }
    return changes;
}

} // namespace

void stateStreams(const Vst3Subject& subject)
{
    Vst3Instance a(subject.module, subject.classId);
    a.setUp(44100, 512);
    ParamChanges queues;
    for (const Change& change : busySetting())
        queues.add(change.id, 0, change.value);
    Signal s(64);
    processBlock(a.processor, s.inputs(0), s.outputs(0), 0, &queues);

    MemoryStream saved;
    CHECK_EQ(a.component->getState(&saved), kResultOk);
    CHECK_EQ(saved.data.substr(0, 8), std::string("Bv5S\x01\x00\x00\x00", 8));
    const std::string text = saved.data.substr(12);
    const uint32_t length = static_cast<uint32_t>(static_cast<unsigned char>(saved.data[8])) |
                            static_cast<uint32_t>(static_cast<unsigned char>(saved.data[9])) << 8 |
                            static_cast<uint32_t>(static_cast<unsigned char>(saved.data[10])) << 16 |
                            static_cast<uint32_t>(static_cast<unsigned char>(saved.data[11])) << 24;
    CHECK_EQ(length, text.size());
    CHECK_EQ(text.substr(0, 10), "presetList");
    MemoryStream controllerState;
    CHECK_EQ(a.controller->getState(&controllerState), kResultOk);
    CHECK(controllerState.data.empty());

    // Restored among other data, as hosts store chunks, read in small pieces.
    Vst3Instance b(subject.module, subject.classId);
    MemoryStream restored("prefix" + saved.data + "other chunk");
    restored.position = 6;
    restored.readLimit = 5;
    CHECK_EQ(b.component->setState(&restored), kResultOk);
    CHECK_EQ(restored.position, 6 + saved.data.size());
    restored.position = 6;
    CHECK_EQ(b.controller->setComponentState(&restored), kResultOk);
    MemoryStream empty;
    CHECK_EQ(b.controller->setState(&empty), kResultOk);
    CHECK_EQ(stateText(b), text);
    // Preset texts keep six digits.
    for (const Change& change : busySetting())
        CHECK(std::fabs(b.controller->getParamNormalized(change.id) - change.value) < 1e-5);

    // What is not ours changes nothing.
    Vst3Instance c(subject.module, subject.classId);
    const std::string fresh = stateText(c);
    const double freshValue = c.controller->getParamNormalized(1);
    std::string badMagic = saved.data, badVersion = saved.data, tooLong = saved.data;
    badMagic[0] = 'X';
    badVersion[4] = 2;
    tooLong[11] = 0x7F;
    const std::string noBank = std::string("Bv5S\x01\x00\x00\x00\x05\x00\x00\x00", 12) + "Name\n";
    const struct {
        const char* name;
        std::string bytes;
        tresult expected;
    } refused[] = {
        {"empty stream", "", kResultOk},
        {"other magic", badMagic, kResultFalse},
        {"unknown version", badVersion, kResultFalse},
        {"longer than allowed", tooLong, kResultFalse},
        {"cut short", saved.data.substr(0, saved.data.size() - 3), kResultFalse},
        {"half a header", saved.data.substr(0, 7), kResultFalse},
        {"no presetList", noBank, kResultFalse},
    };
    for (const auto& r : refused) {
        MemoryStream stream(r.bytes);
        checkEqual(c.component->setState(&stream), r.expected, r.name, __LINE__);
        stream.position = 0;
        checkEqual(c.controller->setComponentState(&stream), r.expected, r.name, __LINE__);
        checkEqual(stateText(c) == fresh, true, r.name, __LINE__);
        checkEqual(c.controller->getParamNormalized(1), freshValue, r.name, __LINE__);
    }
    CHECK(c.controller->setComponentState(nullptr) != kResultOk);
    CHECK(c.component->setState(nullptr) != kResultOk);
}
