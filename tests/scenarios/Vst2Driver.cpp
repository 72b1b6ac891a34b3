// The VST 2 driver: the validator's host (tests/reliability/PluginHost).
#include "tests/reliability/HostWindow.h"
#include "tests/reliability/PluginHost.h"
#include "tests/scenarios/BlockCuts.h"
#include "tests/scenarios/Drivers.h"

namespace {

// A VST 2 parameter call has no sample position, so changes with an offset wait in cuts, and
// process splits the block to apply them between its pieces.
class Vst2Instance final : public HostInstance {
public:
    explicit Vst2Instance(const PluginLibrary& library) : instance(library) {}

    void setUp(double sampleRate, int maxBlock) override
    {
        // A second setUp suspends the running plug-in first, so that rate and block size change
        // while it is stopped. The first one has nothing to suspend.
        if (running)
            instance.suspend();
        instance.setUp(sampleRate, maxBlock);
        running = true;
    }
    int parameterCount() const override { return instance.numParams(); }

    double setParameter(int index, double normalized, int offset) override
    {
        const float value = static_cast<float>(normalized);
        // Goes straight to the plug-in only at offset 0 with nothing waiting. Once a change waits,
        // later ones join it, so that cuts settles their order and none overtakes the queue.
        if (offset > 0 || !cuts.empty())
            cuts.add(index, value, offset);
        else
            instance.setParameter(index, value);
        // The value after rounding to float, which is what the plug-in was given: 0.1 comes back
        // as about 0.1000000015.
        return value;
    }
    double parameter(int index) override { return instance.getParameter(index); }

    void process(float* const* inputs, float* const* outputs, int frames) override
    {
        cuts.process(
            frames, [&](int index, double value) { instance.setParameter(index, static_cast<float>(value)); },
            [&](int start, int count) {
                // Both channels move on by start: a piece with start 16 and count 48 covers
                // samples 16 to 63 of the host's block. Two inputs and two outputs are assumed.
                float* in[2] = {inputs[0] + start, inputs[1] + start};
                float* out[2] = {outputs[0] + start, outputs[1] + start};
                instance.processReplacing(in, out, count);
            });
    }

    std::string saveState() override { return instance.getChunk(false); }
    // effSetChunk answers nothing hosts read.
    bool loadState(const std::string& bytes) override
    {
        instance.setChunk(bytes, false);
        return true;
    }

    // The same bytes as saveState, since this format's state is the bare bank text with no header
    // to strip.
    std::string savedBankText() override { return instance.getChunk(false); }
    bool restoreForm(StoredForm form, const std::string& bankText) override
    {
        // A chunk here can carry the text or nothing; false tells the caller that the other forms
        // do not exist for this format.
        if (form != StoredForm::text && form != StoredForm::empty)
            return false;
        instance.setChunk(form == StoredForm::empty ? std::string() : bankText, false);
        return true;
    }

    std::optional<std::string> textOf(int index, double normalized) override
    {
        // A host shows another value's text by setting it and reading back.
        const float before = instance.getParameter(index);
        instance.setParameter(index, static_cast<float>(normalized));
        std::string text = instance.parameterText(effGetParamDisplay, index);
        // Puts the old value back, so that asking for a text leaves the setting unchanged.
        instance.setParameter(index, before);
        return text;
    }
    std::optional<double> valueOf(int index, const std::string& text) override
    {
        const float before = instance.getParameter(index);
        // The dispatcher takes a writable pointer, so the plug-in gets a copy and the caller's
        // text stays const.
        std::string typed = text;
        if (!instance.dispatch(effString2Parameter, index, 0, &typed[0]))
            return std::nullopt;
        // The call sets the parameter instead of returning a number, so the result is read from
        // the parameter before the old value goes back.
        const double value = instance.getParameter(index);
        instance.setParameter(index, before);
        return value;
    }

    bool openEditor(HostWindow& parent) override
    {
        // As some hosts do, the automate call reads and sets the parameter
        // again from within.
        instance.host().reenterOnAutomate = true;
        // The flag is tested first, so a plug-in without an editor is never sent effEditOpen.
        return (instance.get()->flags & effFlagsHasEditor)
            && instance.dispatch(effEditOpen, 0, 0, parent.parentHandle()) != 0;
    }
    void idleEditor() override { instance.dispatch(effEditIdle); }
    void closeEditor() override { instance.dispatch(effEditClose); }
    EditorEdits editorEdits() override
    {
        const HostState& host = instance.host();
        // Filled by position: the three counts come first as changes, begins, ends, and a swap
        // among them would still compile.
        return {host.automateCalls, host.beginEdits, host.endEdits, host.lastAutomatedIndex,
                host.lastAutomatedValue};
    }

private:
    Instance instance;
    BlockCuts cuts;
    // Set by the first setUp and never cleared; it only tells setUp whether to suspend.
    bool running = false;
};

class Vst2Driver final : public HostDriver {
public:
    explicit Vst2Driver(const std::string& path) : library(path) {}
    const char* format() const override { return "VST 2"; }
    std::unique_ptr<HostInstance> create() const override { return std::make_unique<Vst2Instance>(library); }

private:
    // One library, made with the driver, serves every instance that create gives out.
    PluginLibrary library;
};

} // namespace

std::unique_ptr<HostDriver> makeVst2Driver(const std::string& library)
{
    return std::make_unique<Vst2Driver>(library);
}
