// The LV2 driver: a plug-in through lilv (tests/lv2/Lv2Host), found by its
// URI. Port values are plain values, converted with the mirror's parameters,
// which apply from the start of the next run; a host cuts the run where a
// change falls. LV2 has no text requests, and its
// UI is a library of its own (tests/lv2/Lv2UiTest).
#include "framework/Param.h"
#include "lv2/ControlPorts.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/scenarios/BlockCuts.h"
#include "tests/scenarios/Drivers.h"

#include <atomic>
#include <stdexcept>
#include <utility>

namespace {

class Lv2DriverInstance final : public HostInstance {
public:
    Lv2DriverInstance(const std::vector<ControlPort>& ports, const Lv2Target& target)
        : ports(ports), target(target), instance(std::make_unique<Lv2Instance>(target, rate)), held(ports.size())
    {
        for (size_t i = 0; i < ports.size(); ++i)
            held[i] = instance->port(firstControlPort + static_cast<uint32_t>(i));
    }

    void setUp(double sampleRate, int) override
    {
        // The rate comes with instantiation; the host's port values stay.
        if (sampleRate == rate)
            return;
        auto fresh = std::make_unique<Lv2Instance>(target, sampleRate);
        for (uint32_t i = firstControlPort; i < instance->numPorts(); ++i)
            fresh->port(i) = instance->port(i);
        instance = std::move(fresh);
        rate = sampleRate;
    }
    int parameterCount() const override { return static_cast<int>(ports.size()); }

    double setParameter(int index, double normalized, int offset) override
    {
        const ControlPort& port = portOf(index);
        const float value = static_cast<float>(port.param->plainOfNormalized(normalized));
        if (offset > 0 || !cuts.empty())
            cuts.add(index, value, offset);
        else
            instance->port(firstControlPort + static_cast<uint32_t>(index)) = value;
        held[static_cast<size_t>(index)] = value;
        float delivered = 0;
        port.normalizedFromPort(value, delivered);
        return delivered;
    }
    // What the host holds for the port; the port itself belongs to the
    // audio thread.
    double parameter(int index) override
    {
        float normalized = 0;
        portOf(index).normalizedFromPort(held[static_cast<size_t>(index)], normalized);
        return normalized;
    }

    void process(float* const* inputs, float* const* outputs, int frames) override
    {
        cuts.process(
            frames,
            [&](int index, double value) {
                instance->port(firstControlPort + static_cast<uint32_t>(index)) = static_cast<float>(value);
            },
            [&](int start, int count) {
                instance->run(inputs[0] + start, inputs[1] + start, outputs[0] + start, outputs[1] + start,
                              static_cast<uint32_t>(count));
            });
    }

    std::string saveState() override
    {
        const Lv2Instance::Saved saved = instance->save();
        return saved.status == LV2_STATE_SUCCESS ? saved.bytes : std::string();
    }
    bool loadState(const std::string& bytes) override
    {
        return instance->restoreBank(&bytes, nullptr) == LV2_STATE_SUCCESS;
    }

    std::string savedBankText() override { return instance->bankText(); }
    bool restoreForm(StoredForm form, const std::string& bankText) override
    {
        if (form == StoredForm::missing) {
            instance->restoreBank(nullptr, nullptr);
            return true;
        }
        if (form != StoredForm::text && form != StoredForm::empty)
            return false;
        const std::string bytes = form == StoredForm::empty ? std::string() : bankText;
        instance->restoreBank(&bytes, nullptr);
        return true;
    }

    std::optional<std::string> textOf(int, double) override { return std::nullopt; }
    std::optional<double> valueOf(int, const std::string&) override { return std::nullopt; }

    bool openEditor(HostWindow&) override { return false; }
    void idleEditor() override {}
    void closeEditor() override {}

private:
    const ControlPort& portOf(int index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= ports.size())
            throw std::out_of_range("no port for parameter " + std::to_string(index));
        return ports[static_cast<size_t>(index)];
    }

    const std::vector<ControlPort>& ports;
    const Lv2Target& target;
    double rate = 44100;
    std::unique_ptr<Lv2Instance> instance;
    std::vector<std::atomic<float>> held;
    BlockCuts cuts;
};

class Lv2Driver final : public HostDriver {
public:
    Lv2Driver(const ParameterList& mirror, Lv2Target target, const std::string& bundle)
        : ports(describeControlPorts(mirror)), target(std::move(target))
    {
        if (!bundle.empty())
            Lv2World::get().loadBundle(bundle);
        // A mirror of another plug-in would convert every value wrongly.
        const LilvPlugin* plugin = Lv2World::get().plugin(this->target.uri.c_str());
        for (size_t i = 0; i < ports.size(); ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, firstControlPort + static_cast<uint32_t>(i));
            if (!port || ports[i].symbol != lilv_node_as_string(lilv_port_get_symbol(plugin, port)))
                throw std::runtime_error(this->target.uri + ": no control port " + ports[i].symbol + " where the "
                                         "parameters put it");
        }
    }
    const char* format() const override { return "LV2"; }
    bool readsRestoredValues() const override { return false; }
    std::unique_ptr<HostInstance> create() const override
    {
        return std::make_unique<Lv2DriverInstance>(ports, target);
    }
    bool drivesEditors() const override { return false; }
    bool restoresWhileRunning() const override { return false; }

private:
    std::vector<ControlPort> ports;
    Lv2Target target;
};

} // namespace

std::unique_ptr<HostDriver> makeLv2Driver(const ParameterList& mirror, const Lv2Target& target,
                                          const std::string& bundle)
{
    return std::make_unique<Lv2Driver>(mirror, target, bundle);
}
