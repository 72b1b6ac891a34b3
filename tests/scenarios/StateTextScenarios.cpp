// State saved and restored as the format stores it, states refused, and the
// texts of values both ways.
#include "tests/scenarios/HostTools.h"

#include <memory>

namespace {

// An instance at work in the busy setting, and the state it saves.
std::unique_ptr<HostInstance> savedAtWork(HostContext& context, std::string& saved)
{
    auto instance = context.driver.create();
    instance->setUp(44100, 512);
    applyChanges(*instance, busySetting(*instance));
    StereoBuffers buffers(512);
    Noise noise(5);
    buffers.fillNoise(noise, 512, 0.5f);
    processChecked(context, *instance, buffers, 512, busyBound, "before saving");
    saved = instance->saveState();
    return instance;
}

void stateRoundTrip(HostContext& context)
{
    std::string saved;
    savedAtWork(context, saved);
    if (!context.expect(!saved.empty(), "the plug-in saved no state"))
        return;

    auto restored = context.driver.create();
    restored->setUp(44100, 512);
    if (!context.expect(restored->loadState(saved), "a fresh instance refused the state just saved"))
        return;
    context.expect(restored->saveState() == saved, "a restored instance saves another state");

    // Two instances restored from one state give the same output.
    auto again = context.driver.create();
    again->setUp(44100, 512);
    again->loadState(saved);
    Noise a(9), b(9);
    StereoBuffers outA(512), outB(512);
    for (int n = 0; n < 8; ++n) {
        outA.fillNoise(a, 512, 0.5f);
        outB.fillNoise(b, 512, 0.5f);
        if (!processChecked(context, *restored, outA, 512, busyBound, "restored")
            || !processChecked(context, *again, outB, 512, busyBound, "restored again")
            || !sameOutput(context, outA, outB, 512, format("block %d of two instances restored alike", n)))
            return;
    }
}

void stateRefusals(HostContext& context)
{
    std::string saved;
    auto instance = savedAtWork(context, saved);
    StereoBuffers buffers(512);
    Noise noise(17);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"text of another kind", "not a state of this plug-in"},
        {"the first half of a state", saved.substr(0, saved.size() / 2)},
        {"the state without its last byte", saved.substr(0, saved.size() - 1)},
        {"bytes of every value", [] {
             std::string all;
             for (int i = 0; i < 256; ++i)
                 all += static_cast<char>(i);
             return all;
         }()},
    };
    for (const auto& c : cases) {
        const bool loaded = instance->loadState(c.bytes);
        // Whatever the plug-in does with it, nothing is half-restored: a
        // refusal keeps the state, and audio goes on.
        if (!loaded)
            context.expect(instance->saveState() == saved, "%s: refused, but the state changed", c.name);
        buffers.fillNoise(noise, 512, 0.5f);
        processChecked(context, *instance, buffers, 512, extremeBound, c.name);
        if (loaded)
            instance->loadState(saved);
    }
}

void textsBothWays(HostContext& context)
{
    auto instance = context.driver.create();
    instance->setUp(44100, 512);
    for (int i = 0; i < instance->parameterCount(); ++i) {
        for (double value : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            const std::optional<std::string> text = instance->textOf(i, value);
            if (!text)
                continue;
            if (!context.expect(!text->empty(), "parameter %d at %g has an empty text", i, value))
                continue;
            // The value a text reads as shows that text again.
            const std::optional<double> read = instance->valueOf(i, *text);
            if (!read)
                continue;
            const std::optional<std::string> again = instance->textOf(i, *read);
            context.expect(again && *again == *text, "parameter %d: \"%s\" reads as %.9g, which shows \"%s\"", i,
                           text->c_str(), *read, again ? again->c_str() : "(nothing)");
        }
        for (const char* unreadable : {"", "no number", "1e999999"}) {
            const std::optional<double> read = instance->valueOf(i, unreadable);
            context.expect(!read || (*read >= 0 && *read <= 1), "parameter %d: \"%s\" reads as %g", i, unreadable,
                           read ? *read : 0.0);
        }
    }
}

} // namespace

void addStateTextScenarios(std::vector<HostScenario>& list)
{
    list.push_back({"state-round-trip",
                    "a saved state restores into fresh instances, which save it again and give the same output", 0,
                    stateRoundTrip});
    list.push_back({"state-refusals",
                    "empty, foreign, cut and binary states: a refusal keeps the state, audio stays bounded", 0,
                    stateRefusals});
    list.push_back({"texts-both-ways",
                    "every parameter's texts are shown, read back as values that show them again, and odd texts "
                    "read within range or not at all",
                    0, textsBothWays});
}
