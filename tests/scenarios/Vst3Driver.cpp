// The VST 3 driver: the bundle's module through the small host of
// tests/vst3/Vst3Host, parameter changes in the processor's queues at their
// offsets, the controller for values, texts and the view.
#include "tests/reliability/HostWindow.h"
#include "tests/scenarios/Drivers.h"
#include "tests/scenarios/HeadedState.h"
#include "tests/vst3/Vst3Host.h"
#include "vst3/Vst3Text.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

using namespace vst3;

namespace {

class Vst3DriverInstance final : public HostInstance {
public:
    Vst3DriverInstance(const Vst3Module& module, const Uid& classId)
        : instance(module, classId), fromEditor(static_cast<size_t>(parameterCount())),
          editorValue(fromEditor.size())
    {
    }

    void setUp(double sampleRate, int maxBlock) override
    {
        if (active) {
            instance.processor->setProcessing(0);
            instance.component->setActive(0);
        }
        instance.setUp(sampleRate, maxBlock);
        active = true;
    }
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
        // The editor's last edits first, as the host heard them before this
        // block.
        for (size_t i = 0; i < fromEditor.size(); ++i)
            if (fromEditor[i].exchange(false))
                changes.add(static_cast<ParamID>(i), 0, editorValue[i]);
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

    // A host asking for a second view while one is open gets what the
    // controller answers; each view given is closed with the editor.
    bool openEditor(HostWindow& parent) override
    {
        window = &parent;
        IPlugView* view = openView(instance, parent, frame);
        if (view)
            views.open.push_back(view);
        return view != nullptr;
    }
    void idleEditor() override
    {
        if (views.open.empty())
            return;
        serve(*window, frame, 1);
        hearEditor();
    }
    void closeEditor() override
    {
        for (IPlugView* view : views.open)
            closeView(view);
        views.open.clear();
        hearEditor();
    }
    EditorEdits editorEdits() override
    {
        hearEditor();
        return edits;
    }

private:
    struct Pending {
        int index;
        double value;
        int offset;
    };

    // What the handler heard since the last look; performed values go to
    // the processor with the next block, as hosts forward them.
    void hearEditor()
    {
        const std::vector<std::string>& log = instance.handler.log;
        for (; heard < log.size(); ++heard) {
            edits.begins += log[heard].rfind("begin ", 0) == 0;
            edits.ends += log[heard].rfind("end ", 0) == 0;
        }
        const auto& performed = instance.handler.performed;
        for (; forwarded < performed.size(); ++forwarded) {
            const ParamID id = performed[forwarded].first;
            const ParamValue value = performed[forwarded].second;
            if (id < fromEditor.size()) {
                editorValue[id] = value;
                fromEditor[id] = true;
            }
            ++edits.changes;
            edits.lastIndex = static_cast<int>(id);
            edits.lastValue = value;
        }
    }

    // Views still open when the instance goes are released after it is
    // terminated, as by a host that closes a plug-in without its editor.
    struct Views {
        std::vector<IPlugView*> open;
        ~Views()
        {
            for (IPlugView* view : open)
                view->release();
        }
    };

    PlugFrame frame;
    Views views;
    Vst3Instance instance;
    std::vector<Pending> pending;
    HostWindow* window = nullptr;
    EditorEdits edits;
    size_t heard = 0;
    size_t forwarded = 0;
    // Parameters the editor changed, for the next block to take.
    std::vector<std::atomic<bool>> fromEditor;
    std::vector<std::atomic<double>> editorValue;
    bool active = false;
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
