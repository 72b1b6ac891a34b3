// The VST 3 driver: the bundle's module through the small host of
// tests/vst3/Vst3Host, parameter changes in the processor's queues at their
// offsets, the controller for values, texts and the view.
#include "tests/reliability/HostWindow.h"
#include "tests/scenarios/Drivers.h"
#include "tests/scenarios/HeadedState.h"
#include "tests/vst3/Vst3Host.h"
#include "vst3/Vst3Text.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

using namespace vst3;

namespace {

class Vst3DriverInstance final : public HostInstance {
public:
    Vst3DriverInstance(const Vst3Module& module, const Uid& classId) : instance(module, classId) {}
    ~Vst3DriverInstance() override { closeEditor(); }

    void setUp(double sampleRate, int maxBlock) override { instance.setUp(sampleRate, maxBlock); }
    int parameterCount() const override { return instance.controller->getParameterCount(); }

    double setParameter(int index, double normalized, int offset) override
    {
        pending.push_back({index, normalized, offset});
        return normalized;
    }
    double parameter(int index) override
    {
        return instance.controller->getParamNormalized(static_cast<ParamID>(index));
    }
    void showParameter(int index, double normalized) override
    {
        instance.controller->setParamNormalized(static_cast<ParamID>(index), normalized);
    }

    void process(float* const* inputs, float* const* outputs, int frames) override
    {
        // Each queue's points in the order of their offsets.
        std::stable_sort(pending.begin(), pending.end(),
                         [](const Pending& a, const Pending& b) { return a.offset < b.offset; });
        ParamChanges changes;
        for (const Pending& change : pending)
            changes.add(static_cast<ParamID>(change.index), change.offset, change.value);
        pending.clear();
        processBlock(instance.processor, inputs, outputs, frames, &changes);
    }

    std::string saveState() override
    {
        MemoryStream stream;
        return instance.component->getState(&stream) == kResultOk ? stream.data : std::string();
    }
    bool loadState(const std::string& bytes) override
    {
        // The component's state, then the same bytes to the controller, as
        // hosts restore a project.
        MemoryStream stream(bytes);
        if (instance.component->setState(&stream) != kResultOk)
            return false;
        MemoryStream again(bytes);
        return instance.controller->setComponentState(&again) == kResultOk;
    }

    std::string savedBankText() override { return withoutHeader(saveState()); }
    bool restoreForm(StoredForm form, const std::string& bankText) override
    {
        if (form == StoredForm::missing)
            return false;
        MemoryStream stream(headedForm(form, bankText));
        instance.component->setState(&stream);
        return true;
    }

    std::optional<std::string> textOf(int index, double normalized) override
    {
        String128 text{};
        if (instance.controller->getParamStringByValue(static_cast<ParamID>(index), normalized, text) != kResultOk)
            return std::nullopt;
        return utf16ToUtf8(text, 128);
    }
    std::optional<double> valueOf(int index, const std::string& text) override
    {
        String128 typed{};
        copyToUtf16(typed, 128, text);
        ParamValue value = 0;
        if (instance.controller->getParamValueByString(static_cast<ParamID>(index), typed, value) != kResultOk)
            return std::nullopt;
        return value;
    }

    bool openEditor(HostWindow& parent) override
    {
        window = &parent;
        view = openView(instance, parent, frame);
        return view != nullptr;
    }
    void idleEditor() override
    {
        if (view)
            serve(*window, frame, 1);
    }
    void closeEditor() override
    {
        if (view)
            closeView(view);
        view = nullptr;
    }

private:
    struct Pending {
        int index;
        double value;
        int offset;
    };

    Vst3Instance instance;
    std::vector<Pending> pending;
    PlugFrame frame;
    HostWindow* window = nullptr;
    IPlugView* view = nullptr;
};

class Vst3Driver final : public HostDriver {
public:
    explicit Vst3Driver(const std::string& bundle) : module(bundle)
    {
        // The first audio module class of the factory.
        IPluginFactory* factory = module.factory();
        for (int32 i = 0; i < factory->countClasses(); ++i) {
            PClassInfo info{};
            if (factory->getClassInfo(i, &info) == kResultOk && std::strcmp(info.category, "Audio Module Class") == 0) {
                std::memcpy(classId.bytes.data(), info.cid, 16);
                return;
            }
        }
        throw std::runtime_error("the factory has no audio module class");
    }
    const char* format() const override { return "VST 3"; }
    std::unique_ptr<HostInstance> create() const override
    {
        return std::make_unique<Vst3DriverInstance>(module, classId);
    }

private:
    Vst3Module module;
    Uid classId{0, 0, 0, 0};
};

} // namespace

std::unique_ptr<HostDriver> makeVst3Driver(const std::string& bundle)
{
    return std::make_unique<Vst3Driver>(bundle);
}
