// The CLAP driver: the .clap file through the small host of
// tests/clap/ClapTestHost. CLAP carries plain values; the mirror's host
// views convert them as the plug-in's own parameters do.
#include "framework/Param.h"
#include "framework/ParameterList.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/reliability/HostWindow.h"
#include "tests/scenarios/Drivers.h"
#include "tests/scenarios/HeadedState.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// One plug-in instance seen through normalized values. Changes wait in pending until process hands
// them over as events, and what the plug-in sends back during that call goes to hear, which keeps
// the counts for editorEdits. An index is used both for the mirror (view) and for the plug-in
// (idOf), so the two must list their parameters in the same order.
class ClapDriverInstance final : public HostInstance {
public:
    ClapDriverInstance(const clap_plugin_factory* factory, const ParameterList& mirror)
        : mirror(mirror), instance(factory, host)
    {
        // Later calls use both extensions without testing them.
        if (!instance.params || !instance.state)
            throw std::runtime_error("the plug-in lacks the params or the state extension");
        // The audio thread finds a parameter's index by the id of its
        // events without asking the plug-in.
        for (uint32_t i = 0; i < instance.params->count(instance.plugin()); ++i)
            indexOfId[instance.info(i).id] = static_cast<int>(i);
    }

    void setUp(double sampleRate, int maxBlock) override
    {
        // CLAP activates only a deactivated plug-in and deactivates only one that has stopped
        // processing, so a repeated set-up unwinds in this order first.
        instance.stop();
        instance.deactivate();
        instance.activate(sampleRate, 1, static_cast<uint32_t>(maxBlock));
        instance.start();
    }
    int parameterCount() const override { return static_cast<int>(instance.params->count(instance.plugin())); }

    // Only queues the change: the plug-in hears of it with the next process call. The result is
    // the normalized value after a round trip through the plain one, so it can differ from the
    // argument where the parameter's conversion rounds. A negative offset counts as 0.
    double setParameter(int index, double normalized, int offset) override
    {
        const double plain = view(index).plainOfNormalized(normalized);
        pending.push_back({static_cast<uint32_t>(std::max(offset, 0)), idOf(index), plain});
        return view(index).normalizedOfPlain(plain);
    }
    // Asks the plug-in, not the queue, so a change still pending does not show here.
    double parameter(int index) override { return view(index).normalizedOfPlain(instance.value(idOf(index))); }

    // The sort is stable, so changes to one parameter at the same sample keep the order they were
    // set in and the last one stands: times 32, 0, 32 go out as 0, then the two 32s in their turn.
    void process(float* const* inputs, float* const* outputs, int frames) override
    {
        // Events go in the order of their times.
        std::stable_sort(pending.begin(), pending.end(),
                         [](const Change& a, const Change& b) { return a.time < b.time; });
        events.clear();
        for (const Change& change : pending)
            events.addParamValue(change.time, change.id, change.plain);
        pending.clear();
        // Two channels of 32-bit samples, no 64-bit data, no latency and no channel marked
        // constant. The cast drops only the const of the pointer array, which CLAP's struct does
        // not have.
        clap_audio_buffer in{const_cast<float**>(inputs), nullptr, 2, 0, 0};
        clap_audio_buffer out{const_cast<float**>(outputs), nullptr, 2, 0, 0};
        clap_process p{};
        p.steady_time = steadyTime;
        p.frames_count = static_cast<uint32_t>(frames);
        p.audio_inputs = &in;
        p.audio_outputs = &out;
        p.audio_inputs_count = 1;
        p.audio_outputs_count = 1;
        p.in_events = events.input();
        p.out_events = output.output();
        // The host's transport, its tempo ramping as a song's may: the
        // plug-in takes a new one with every block.
        clap_event_transport transport{};
        transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
        // Rises by 1 BPM every 1000 frames and falls back to 120 every 48000: frame 24000 gives
        // 144, frame 47999 just under 168.
        transport.tempo = 120.0 + static_cast<double>(steadyTime % 48000) / 1000.0;
        p.transport = &transport;
        // Advanced after the block's own time and tempo are taken from it, so both describe the
        // block's first frame. setUp leaves it running on.
        steadyTime += frames;
        instance.plugin()->process(instance.plugin(), &p);
        hear(output.events);
        output.events.clear();
    }

    std::string saveState() override
    {
        OutputStream stream;
        // A save the plug-in refuses gives an empty string.
        return instance.state->save(instance.plugin(), stream.stream()) ? stream.bytes : std::string();
    }
    bool loadState(const std::string& bytes) override { return instance.load(bytes); }

    std::string savedBankText() override { return withoutHeader(saveState()); }
    bool restoreForm(StoredForm form, const std::string& bankText) override
    {
        if (form == StoredForm::missing)
            return false;
        // The result of the load is not passed on: true means that this form exists for CLAP and
        // was handed over.
        instance.load(headedForm(form, bankText));
        return true;
    }

    std::optional<std::string> textOf(int index, double normalized) override
    {
        char text[CLAP_NAME_SIZE] = {};
        if (!instance.params->value_to_text(instance.plugin(), idOf(index), view(index).plainOfNormalized(normalized),
                                            text, sizeof text))
            return std::nullopt;
        // The length is bounded by the buffer, so a text that fills it without a terminator is not
        // read past its end.
        return std::string(text, strnlen(text, sizeof text));
    }
    std::optional<double> valueOf(int index, const std::string& text) override
    {
        double plain = 0;
        if (!instance.params->text_to_value(instance.plugin(), idOf(index), text.c_str(), &plain))
            return std::nullopt;
        return view(index).normalizedOfPlain(plain);
    }

    // A second create while the editor exists is the plug-in's to refuse.
    // An instance destroyed with its editor open is destroyed as it is, as
    // by a host that closes it without the editor first.
    bool openEditor(HostWindow& parent) override
    {
        // Kept for idleEditor, so the parent must live until closeEditor or the last idle.
        window = &parent;
        gui = instance.extension<clap_plugin_gui>(CLAP_EXT_GUI);
        timers = instance.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
        fds = instance.extension<clap_plugin_posix_fd_support>(CLAP_EXT_POSIX_FD_SUPPORT);
#if defined(_WIN32)
        const char* api = CLAP_WINDOW_API_WIN32;
#else
        const char* api = CLAP_WINDOW_API_X11;
#endif
        // Asks for an embedded editor, not a floating one. A refusal leaves created as it was, so
        // when a second open is refused closeEditor still destroys the first editor.
        if (!gui || !gui->create(instance.plugin(), api, false))
            return false;
        // Set before the parent is attached, so that closeEditor also destroys an editor that
        // failed to attach or show.
        created = true;
        clap_window handle{};
        handle.api = api;
#if defined(_WIN32)
        handle.win32 = parent.parentHandle();
#else
        handle.x11 = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent.parentHandle()));
#endif
        return gui->set_parent(instance.plugin(), &handle) && gui->show(instance.plugin());
    }
    void idleEditor() override
    {
        if (!created)
            return;
        window->pump();
        // The loops run over copies because a callback may add or remove descriptors and timers.
        // Each idle reports every descriptor as readable and fires every timer once, without
        // polling or looking at periods.
        if (fds)
            for (int fd : std::vector<int>(host.fds))
                fds->on_fd(instance.plugin(), fd, CLAP_POSIX_FD_READ);
        if (timers)
            for (const TestHost::Timer& timer : std::vector<TestHost::Timer>(host.timers))
                timers->on_timer(instance.plugin(), timer.id);
        window->pump();
    }
    void closeEditor() override
    {
        if (created)
            gui->destroy(instance.plugin());
        created = false;
    }
    EditorEdits editorEdits() override
    {
        // Totals since the instance was made. Each is read on its own, so read them between
        // process calls for an index and value that belong together.
        return {changes, begins, ends, lastIndex, lastValue};
    }

private:
    struct Change {
        uint32_t time;
        clap_id id;
        double plain;
    };

    const HostView& view(int index) const
    {
        const Param* param = mirror.get(index);
        if (!param)
            throw std::out_of_range("no parameter " + std::to_string(index));
        return *param;
    }
    clap_id idOf(int index) const { return instance.info(static_cast<uint32_t>(index)).id; }

    // The editor's changes and gestures among a block's output events.
    void hear(const std::vector<OutputList::Event>& out)
    {
        for (const OutputList::Event& event : out) {
            // Events whose id is not among the plug-in's parameters are passed over, gestures
            // included.
            const auto found = indexOfId.find(event.id);
            if (found == indexOfId.end())
                continue;
            if (event.type == CLAP_EVENT_PARAM_GESTURE_BEGIN)
                ++begins;
            else if (event.type == CLAP_EVENT_PARAM_GESTURE_END)
                ++ends;
            else if (event.type == CLAP_EVENT_PARAM_VALUE) {
                ++changes;
                lastIndex = found->second;
                lastValue = view(found->second).normalizedOfPlain(event.value);
            }
        }
    }

    const ParameterList& mirror;
    TestHost host;
    // Declared after host, which it is built with, so it is also destroyed before it.
    ClapInstance instance;
    std::vector<Change> pending;
    EventList events;
    OutputList output;
    int64_t steadyTime = 0;
    HostWindow* window = nullptr;
    const clap_plugin_gui* gui = nullptr;
    const clap_plugin_timer_support* timers = nullptr;
    const clap_plugin_posix_fd_support* fds = nullptr;
    bool created = false;
    // Filled in the constructor and only read afterwards, so the audio thread needs no lock for
    // it.
    std::map<clap_id, int> indexOfId;
    // What the audio thread heard of the editor.
    std::atomic<int> changes{0};
    std::atomic<int> begins{0};
    std::atomic<int> ends{0};
    std::atomic<int> lastIndex{-1};
    std::atomic<double> lastValue{0};
};

class ClapDriver final : public HostDriver {
public:
    ClapDriver(const std::string& file, const ParameterList& mirror) : library(file), factory(library), mirror(mirror)
    {
    }
    const char* format() const override { return "CLAP"; }
    std::unique_ptr<HostInstance> create() const override
    {
        return std::make_unique<ClapDriverInstance>(factory.get(), mirror);
    }

private:
    // The factory is built from the library and so comes after it. Instances run the library's
    // code, so they must be gone before the driver is.
    ClapLibrary library;
    ClapFactory factory;
    const ParameterList& mirror;
};

} // namespace

std::unique_ptr<HostDriver> makeClapDriver(const std::string& file, const ParameterList& mirror)
{
    return std::make_unique<ClapDriver>(file, mirror);
}
