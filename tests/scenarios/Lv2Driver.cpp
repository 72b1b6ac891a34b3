// The LV2 driver: a plug-in through lilv (tests/lv2/Lv2Host), found by its
// URI. Port values are plain values, converted with the mirror's parameters,
// which apply from the start of the next run; a host cuts the run where a
// change falls. LV2 has no text requests. The UI, a library of its own
// (tests/lv2/Lv2UiHost), hears the control ports' values as port events
// and its writes reach the ports in the next run, as hosts pass them.
#include "framework/Param.h"
#include "lv2/ControlPorts.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/lv2/Lv2UiHost.h"
#include "tests/reliability/HostWindow.h"
#include "tests/scenarios/BlockCuts.h"
#include "tests/scenarios/Drivers.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

class Lv2DriverInstance final : public HostInstance {
public:
    Lv2DriverInstance(const std::vector<ControlPort>& ports, const std::vector<uint32_t>& outputPorts,
                      const Lv2Target& target, const Lv2UiLibrary* uiLibrary)
        : ports(ports), outputPorts(outputPorts), target(target), uiLibrary(uiLibrary),
          instance(std::make_unique<Lv2Instance>(target, rate)), held(ports.size()), fromUi(ports.size()),
          outputs(outputPorts.size())
    {
        for (size_t i = 0; i < ports.size(); ++i)
            held[i] = instance->port(firstControlPort + static_cast<uint32_t>(i));
        takeOutputs();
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
        for (size_t i = 0; i < ports.size(); ++i)
            if (fromUi[i].exchange(false))
                instance->port(firstControlPort + static_cast<uint32_t>(i)) = held[i];
        cuts.process(
            frames,
            [&](int index, double value) {
                instance->port(firstControlPort + static_cast<uint32_t>(index)) = static_cast<float>(value);
            },
            [&](int start, int count) {
                instance->run(inputs[0] + start, inputs[1] + start, outputs[0] + start, outputs[1] + start,
                              static_cast<uint32_t>(count));
            });
        takeOutputs();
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

    // One UI per instance, as hosts show it; a second open while it is
    // open is refused by the host.
    bool openEditor(HostWindow& parent) override
    {
        if (ui || !uiLibrary || !Lv2Ui::canMeet(*uiLibrary))
            return false;
        ui = std::make_unique<Lv2Ui>(*uiLibrary, parent.parentHandle());
        if (!ui->ok()) {
            ui.reset();
            return false;
        }
        window = &parent;
        heardWrites = heardTouches = 0;
        shown.assign(ports.size() + outputPorts.size(), std::numeric_limits<float>::quiet_NaN());
        sendChangedPorts();
        return true;
    }
    void idleEditor() override
    {
        if (!ui)
            return;
        window->pump();
        ui->idle();
        hearUi();
        sendChangedPorts();
    }
    void closeEditor() override
    {
        if (!ui)
            return;
        hearUi();
        ui.reset();
        window->pump();
    }
    EditorEdits editorEdits() override
    {
        if (ui)
            hearUi();
        return edits;
    }

private:
    // The writes and touches of the UI since the last look; a write to a
    // parameter's port becomes the host's value, and the port's in the next
    // run.
    void hearUi()
    {
        for (; heardWrites < ui->writes.size(); ++heardWrites) {
            const Lv2Ui::Write& write = ui->writes[heardWrites];
            const uint32_t index = write.port - firstControlPort;
            if (write.port < firstControlPort || index >= ports.size())
                continue;
            held[index] = write.value;
            shown[index] = write.value;
            fromUi[index] = true;
            float normalized = 0;
            ports[index].normalizedFromPort(write.value, normalized);
            ++edits.changes;
            edits.lastIndex = static_cast<int>(index);
            edits.lastValue = normalized;
        }
        for (; heardTouches < ui->touches.size(); ++heardTouches)
            ++(ui->touches[heardTouches].grabbed ? edits.begins : edits.ends);
    }

    // Port events for the values the UI has not been shown: the host's own
    // changes to the parameters' ports, and the output ports after a run.
    void sendChangedPorts()
    {
        const auto send = [this](size_t slot, uint32_t port, float value) {
            if (std::memcmp(&shown[slot], &value, sizeof value) != 0) {
                shown[slot] = value;
                ui->portEvent(port, value);
            }
        };
        for (size_t i = 0; i < ports.size(); ++i)
            send(i, firstControlPort + static_cast<uint32_t>(i), held[i]);
        for (size_t i = 0; i < outputPorts.size(); ++i)
            send(ports.size() + i, outputPorts[i], outputs[i]);
    }

    // The output ports' values as the audio thread leaves them.
    void takeOutputs()
    {
        for (size_t i = 0; i < outputPorts.size(); ++i)
            outputs[i] = instance->port(outputPorts[i]);
    }

    const ControlPort& portOf(int index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= ports.size())
            throw std::out_of_range("no port for parameter " + std::to_string(index));
        return ports[static_cast<size_t>(index)];
    }

    const std::vector<ControlPort>& ports;
    const std::vector<uint32_t>& outputPorts;
    const Lv2Target& target;
    const Lv2UiLibrary* const uiLibrary;
    double rate = 44100;
    std::unique_ptr<Lv2Instance> instance;
    std::vector<std::atomic<float>> held;
    // Parameters the UI wrote, for the next run to take.
    std::vector<std::atomic<bool>> fromUi;
    std::vector<std::atomic<float>> outputs;
    BlockCuts cuts;

    std::unique_ptr<Lv2Ui> ui;
    HostWindow* window = nullptr;
    // What the UI was last sent of each parameter's port, then of each
    // output port.
    std::vector<float> shown;
    size_t heardWrites = 0;
    size_t heardTouches = 0;
    EditorEdits edits;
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
        LilvWorld* world = Lv2World::get().world();
        LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
        LilvNode* output = lilv_new_uri(world, LV2_CORE__OutputPort);
        for (uint32_t i = firstControlPort; i < lilv_plugin_get_num_ports(plugin); ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            if (lilv_port_is_a(plugin, port, control) && lilv_port_is_a(plugin, port, output))
                outputPorts.push_back(i);
        }
        lilv_node_free(output);
        lilv_node_free(control);
        if (Lv2UiLibrary::exists(plugin))
            uiLibrary = std::make_unique<Lv2UiLibrary>(plugin);
    }
    const char* format() const override { return "LV2"; }
    bool readsRestoredValues() const override { return false; }
    std::unique_ptr<HostInstance> create() const override
    {
        return std::make_unique<Lv2DriverInstance>(ports, outputPorts, target, uiLibrary.get());
    }
    bool drivesEditors() const override { return uiLibrary != nullptr; }
    bool restoresWhileRunning() const override { return false; }
    bool changesRateInPlace() const override { return false; }

private:
    std::vector<ControlPort> ports;
    std::vector<uint32_t> outputPorts;
    Lv2Target target;
    std::unique_ptr<Lv2UiLibrary> uiLibrary;
};

} // namespace

std::unique_ptr<HostDriver> makeLv2Driver(const ParameterList& mirror, const Lv2Target& target,
                                          const std::string& bundle)
{
    return std::make_unique<Lv2Driver>(mirror, target, bundle);
}
