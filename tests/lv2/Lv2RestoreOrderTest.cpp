// The orders in which LV2 hosts restore state, set and connect the control
// ports, activate and run: whatever the order, the ports set last apply at
// the next run, and the ports left alone keep what the state restored.
#include "tests/lv2/Lv2Checks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

void setPorts(Lv2Instance& p, const std::vector<PortSetting>& settings)
{
    for (const PortSetting& s : settings)
        p.set(s.symbol, s.value);
}

// The gain in dB of a 240 Hz sine through the instance, over the middle of
// a second of it, well after every glide.
double gainAt240Hz(Lv2Instance& p)
{
    constexpr uint32_t frames = 44100, block = 512;
    std::vector<float> in(frames), outLeft(frames), outRight(frames);
    for (uint32_t i = 0; i < frames; ++i)
        in[i] = static_cast<float>(0.25 * std::sin(2 * M_PI * 240.0 * i / 44100.0));
    for (uint32_t at = 0; at < frames; at += block) {
        const uint32_t n = std::min(block, frames - at);
        p.run(in.data() + at, in.data() + at, outLeft.data() + at, outRight.data() + at, n);
    }
    double inPower = 0, outPower = 0;
    for (uint32_t i = frames / 4; i < 3 * frames / 4; ++i) {
        inPower += double(in[i]) * in[i];
        outPower += double(outLeft[i]) * outLeft[i];
    }
    return 10 * std::log10(outPower / inPower);
}

// Every row ends with band A at 240 Hz, +12 dB, compensation off, and must
// sound so and save so.
void portsApplyAtTheNextRunInEveryOrder(Checks& checks)
{
    const std::vector<PortSetting> lift = {
        {"A_centerFreq", 240.0f}, {"A_peakingGain", 12.0f}, {"A_useGainCompensation", 0.0f}};
    Lv2Instance expected;
    setPorts(expected, lift);
    runBlock(expected);

    // A bank with band A's centre and gain lifted, compensation still on.
    Lv2Instance source;
    setPorts(source, {lift[0], lift[1]});
    runBlock(source);
    const std::string liftedBank = source.bankText() + '\0';
    Lv2World& world = Lv2World::get();

    using Start = Lv2Instance::Start;
    const struct {
        const char* name;
        Start start;
        std::function<bool(Lv2Instance&)> steps; // false when the host could not go on
    } orders[] = {
        {"ports set before activate", Start::bare,
         [&](Lv2Instance& p) {
             p.connectControls();
             setPorts(p, lift);
             p.activate();
             return true;
         }},
        {"ports set between activate and the first run", Start::bare,
         [&](Lv2Instance& p) {
             p.connectControls();
             p.activate();
             setPorts(p, lift);
             return true;
         }},
        {"ports set after deactivate and a new activate", Start::activated,
         [&](Lv2Instance& p) {
             runBlock(p);
             p.deactivate();
             p.activate();
             setPorts(p, lift);
             return true;
         }},
        // jalv: the plug-in's default state through lilv (no properties,
        // the ports' defaults), then its command line, then the ports
        // connected and the instance activated.
        {"default state restored, then ports set and connected", Start::bare,
         [&](Lv2Instance& p) {
             LilvState* defaults = lilv_state_new_from_world(world.world(), world.mapFeature(),
                                                             lilv_plugin_get_uri(p.plugin()));
             if (!checks.expect(defaults != nullptr, "lilv has no default state"))
                 return false;
             p.restore(defaults);
             lilv_state_free(defaults);
             setPorts(p, lift);
             p.connectControls();
             p.activate();
             return true;
         }},
        {"empty state restored on connected ports, then ports set", Start::activated,
         [&](Lv2Instance& p) {
             runBlock(p);
             const bool taken = p.restoreBank(nullptr, nullptr) == LV2_STATE_SUCCESS;
             setPorts(p, lift);
             return checks.expect(taken, "empty state restored on connected ports: refused");
         }},
        // The ports the host leaves alone keep the bank's centre and gain.
        {"a bank restored, then one port set", Start::activated,
         [&](Lv2Instance& p) {
             const bool taken = p.restoreBank(&liftedBank, nullptr) == LV2_STATE_SUCCESS;
             setPorts(p, {lift[2]});
             return checks.expect(taken, "a bank restored, then one port set: the bank is refused");
         }},
        {"a session restored by lilv, bank and ports, then one port set", Start::activated,
         [&](Lv2Instance& p) {
             LilvState* session = source.snapshot();
             if (!checks.expect(session != nullptr, "lilv took no snapshot"))
                 return false;
             p.restore(session);
             lilv_state_free(session);
             setPorts(p, {lift[2]});
             return true;
         }},
    };
    for (const auto& order : orders) {
        Lv2Instance p(44100, true, order.start);
        if (!order.steps(p))
            continue;
        const double gain = gainAt240Hz(p);
        checks.expect(std::fabs(gain - 12.0) <= 0.05, "%s: %.3f dB at 240 Hz", order.name, gain);
        checks.expect(p.bankText() == expected.bankText(), "%s: saves another bank", order.name);
    }
}

} // namespace

void addLv2RestoreOrderChecks(std::vector<Lv2Check>& list)
{
    list.push_back({"ports-apply-at-the-next-run-in-every-order", 0, portsApplyAtTheNextRunInEveryOrder});
}
