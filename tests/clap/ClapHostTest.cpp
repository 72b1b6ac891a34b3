// Loads Borvane5.clap as a CLAP host does and checks what only CLAP has: the
// entry and factory, stages and threads, audio ports, parameter info and
// texts, events, audio edges, flushes and state streams. The shared host
// scenarios (tests/scenarios) check its audio and its bank text against the
// VST 2 library of the same build. Plain C++ so that the Windows build runs
// it under Wine.
//
//   clap_hosttest CLAP_FILE
//   clap_hosttest --editor CLAP_FILE   (Windows: the editor in a host window)
#include "tests/clap/ClapTestHost.h"
#include "tests/reliability/HostChecks.h"

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const ClapLibrary* clapLibrary = nullptr;
const clap_plugin_factory* factory = nullptr;

// A host value comes back after its trip through the normalised float.
bool closeTo(double actual, double expected)
{
    return std::fabs(actual - expected) <= 1e-6 * std::max(1.0, std::fabs(expected));
}

constexpr int numParams = 31;

// ---- the CLAP side --------------------------------------------------------------

// One instance activated at 48 kHz and processing.
struct Running {
    explicit Running(TestHost& host, double rate = 48000) : instance(factory, host)
    {
        CHECK(instance.activate(rate));
        CHECK(instance.start());
    }
    ClapInstance instance;
};

// The host value that reaches the plug-in as normalised float n, from the
// parameter laws a host would see through the values and texts: centres and
// Qs even per octave, band gains even in dB, the master gain even in its
// square root, switches at 0.5, the design type in three equal parts.
double hostValueOf(const ClapInstance& instance, int index, float n)
{
    const clap_param_info info = instance.info(static_cast<uint32_t>(index));
    if (index == 0) {
        const double gain = 4.0 * n * n;
        return gain > 0 ? 20.0 * std::log10(gain) : info.min_value;
    }
    switch ((index - 1) % 6) {
    case 0:
    case 2:
        return info.min_value * std::pow(info.max_value / info.min_value, static_cast<double>(n));
    case 1:
        return info.min_value + n * (info.max_value - info.min_value);
    case 3:
    case 4:
        return n >= 0.5f ? 1.0 : 0.0;
    default:
        return n == 1.0f ? 2.0 : std::floor(n * 3.0);
    }
}

void fillInput(StereoBlock& block, uint32_t seed)
{
    for (size_t i = 0; i < block.left.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        block.left[i] = 0.5f * static_cast<float>(seed / 2147483648.0 - 1.0);
        seed = seed * 1664525u + 1013904223u;
        block.right[i] = 0.5f * static_cast<float>(seed / 2147483648.0 - 1.0);
    }
}

// ---- scenarios --------------------------------------------------------------------

void entryAndFactory()
{
    const clap_plugin_entry& entry = clapLibrary->getEntry();
    CHECK(clapVersionIsCompatible(entry.clap_version));
    // init is counted: a second one succeeds, and one deinit leaves it usable.
    CHECK(entry.init(clapLibrary->getPath().c_str()));
    entry.deinit();
    CHECK(entry.get_factory(CLAP_PLUGIN_FACTORY_ID) == factory);
    CHECK(entry.get_factory("clap.preset-discovery-factory/2") == nullptr);
    CHECK(entry.get_factory(nullptr) == nullptr);

    CHECK_EQ(factory->get_plugin_count(factory), 1u);
    CHECK(factory->get_plugin_descriptor(factory, 1) == nullptr);
    const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
    CHECK(d != nullptr);
    if (!d)
        return;
    CHECK(clapVersionIsCompatible(d->clap_version));
    CHECK_EQ(std::string(d->id), "com.veltrimonics.borvane5");
    CHECK_EQ(std::string(d->name), "Borvane5");
    CHECK_EQ(std::string(d->vendor), "Kestro @ Veltrimonics");
    CHECK_EQ(std::string(d->version), BORVANE_VERSION);
    std::vector<std::string> features;
    for (const char* const* f = d->features; f && *f; ++f)
        features.push_back(*f);
    CHECK(features == (std::vector<std::string>{"audio-effect", "equalizer", "stereo"}));

    TestHost host;
    CHECK(factory->create_plugin(factory, host.get(), "com.veltrimonics.other") == nullptr);
    CHECK(factory->create_plugin(factory, nullptr, d->id) == nullptr);
    CHECK(factory->create_plugin(factory, host.get(), nullptr) == nullptr);
    // No host call before init.
    const clap_plugin* plugin = factory->create_plugin(factory, host.get(), d->id);
    CHECK(plugin != nullptr && plugin->desc == d);
    CHECK(host.asked.empty());
    if (plugin)
        plugin->destroy(plugin);
}

void stagesAndThreads()
{
    TestHost host;
    {
        // Before init: no extension, nothing runs.
        ClapInstance p(factory, host, false);
        const clap_plugin* plugin = p.plugin();
        CHECK(plugin->get_extension(plugin, CLAP_EXT_PARAMS) == nullptr);
        CHECK(!plugin->activate(plugin, 48000, 1, 512));
        CHECK(plugin->init(plugin));
        CHECK(!plugin->init(plugin));
        CHECK(plugin->get_extension(plugin, CLAP_EXT_PARAMS) != nullptr);
        CHECK(plugin->get_extension(plugin, "clap.note-ports") == nullptr);
        CHECK(plugin->get_extension(plugin, nullptr) == nullptr);
    }
    ClapInstance p(factory, host);
    StereoBlock block(64);
    CHECK_EQ(p.process(block), CLAP_PROCESS_ERROR);
    CHECK(!p.start());
    for (double rate : {0.0, -44100.0, 2e6, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()})
        CHECK(!p.activate(rate));
    CHECK(!p.activate(48000, 10, 5));
    CHECK(p.activate(48000));
    CHECK(!p.plugin()->activate(p.plugin(), 44100, 1, 512));
    CHECK_EQ(p.process(block), CLAP_PROCESS_ERROR);  // not started
    CHECK(p.start());
    CHECK(!p.plugin()->start_processing(p.plugin()));
    CHECK_EQ(p.process(block), CLAP_PROCESS_CONTINUE);

    // Main-thread calls from another thread are refused, as are audio calls
    // from a thread the host says is not its audio thread.
    host.onMainThread = false;
    CHECK_EQ(p.params->count(p.plugin()), 0u);
    CHECK(p.save() == "(refused)");
    host.onMainThread = true;
    host.onAudioThread = false;
    CHECK_EQ(p.process(block), CLAP_PROCESS_ERROR);
    host.onAudioThread = true;
    CHECK_EQ(p.params->count(p.plugin()), 31u);

    // A host that deactivates without stopping: later blocks are refused.
    p.plugin()->deactivate(p.plugin());
    CHECK_EQ(p.process(block), CLAP_PROCESS_ERROR);
    CHECK(p.activate(44100));
    CHECK(p.start());
    CHECK_EQ(p.process(block), CLAP_PROCESS_CONTINUE);

    // Destroy while active and processing (the instance's destructor stops
    // and deactivates; this one is destroyed as it is).
    ClapInstance q(factory, host);
    CHECK(q.activate());
    const clap_plugin* raw = factory->create_plugin(factory, host.get(), "com.veltrimonics.borvane5");
    CHECK(raw && raw->init(raw) && raw->activate(raw, 48000, 1, 64) && raw->start_processing(raw));
    if (raw)
        raw->destroy(raw);

    // A host with no extensions at all (one scanner's) still gets a plug-in.
    TestHost bare;
    bare.offerExtensions = false;
    Running r(bare);
    CHECK_EQ(r.instance.process(block), CLAP_PROCESS_CONTINUE);
}

void audioPorts()
{
    TestHost host;
    ClapInstance p(factory, host);
    const auto* ports = p.extension<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
    CHECK(ports != nullptr);
    if (!ports)
        return;
    for (bool isInput : {true, false}) {
        CHECK_EQ(ports->count(p.plugin(), isInput), 1u);
        clap_audio_port_info info{};
        CHECK(ports->get(p.plugin(), 0, isInput, &info));
        CHECK_EQ(info.id, 0u);
        CHECK_EQ(info.flags, static_cast<uint32_t>(CLAP_AUDIO_PORT_IS_MAIN));
        CHECK_EQ(info.channel_count, 2u);
        CHECK(info.port_type && std::string(info.port_type) == "stereo");
        CHECK_EQ(info.in_place_pair, 0u);
        CHECK(std::strlen(info.name) > 0);
        CHECK(!ports->get(p.plugin(), 1, isInput, &info));
        CHECK(!ports->get(p.plugin(), 0, isInput, nullptr));
    }
}

struct ExpectedParam {
    const char* name;
    const char* module;
    uint32_t flags;
    double min, max, defaultValue;
    const char* defaultText;
};

void parameterInfo()
{
    TestHost host;
    ClapInstance p(factory, host);
    CHECK_EQ(p.params->count(p.plugin()), 31u);
    const uint32_t automatable = CLAP_PARAM_IS_AUTOMATABLE;
    const uint32_t toggle = automatable | CLAP_PARAM_IS_STEPPED;
    const uint32_t choice = toggle | CLAP_PARAM_IS_ENUM;
    const double gainDb = 20 * std::log10(8.0);
    const ExpectedParam band[6] = {
        {"center freq", "", automatable, 20, 20000, 750, "750 Hz"},
        {"gain", "", automatable, -gainDb, gainDb, 0, "0.0 dB"},
        {"Q", "", automatable, 0.0625, 32, 1, "1"},
        {"bypass", "", toggle, 0, 1, 0, "off"},
        {"compensate gain", "", toggle, 0, 1, 1, "on"},
        {"type", "", choice, 0, 2, 1, "kestroB"},
    };
    for (uint32_t i = 0; i < 31; ++i) {
        const clap_param_info info = p.info(i);
        CHECK_EQ(info.id, i);
        CHECK(info.default_value >= info.min_value && info.default_value <= info.max_value);
        CHECK_EQ(p.value(i), info.default_value);
        if (i == 0) {
            CHECK_EQ(std::string(info.name), "Master gain");
            CHECK_EQ(std::string(info.module), "");
            CHECK_EQ(info.flags, automatable);
            CHECK_EQ(info.min_value, -90.0);
            CHECK(std::fabs(info.max_value - 20 * std::log10(4.0)) < 1e-12);
            CHECK_EQ(info.default_value, 0.0);
            CHECK_EQ(p.text(0, info.default_value), "0.0 dB");
            CHECK_EQ(p.text(0, info.min_value), "-oo dB");
            continue;
        }
        const ExpectedParam& x = band[(i - 1) % 6];
        const std::string prefix(1, static_cast<char>('A' + (i - 1) / 6));
        CHECK_EQ(std::string(info.name), prefix + ":" + x.name);
        CHECK_EQ(std::string(info.module), prefix);
        CHECK_EQ(info.flags, x.flags);
        CHECK(std::fabs(info.min_value - x.min) < 1e-12 && std::fabs(info.max_value - x.max) < 1e-12);
        CHECK(std::fabs(info.default_value - x.defaultValue) < 1e-12);
        CHECK_EQ(p.text(i, info.default_value), x.defaultText);
    }
    clap_param_info info{};
    CHECK(!p.params->get_info(p.plugin(), 31, &info));
    double v = 0;
    CHECK(!p.params->get_value(p.plugin(), 31, &v));
    CHECK(!p.params->get_value(p.plugin(), CLAP_INVALID_ID, &v));
}

void parameterTexts()
{
    TestHost host;
    ClapInstance p(factory, host);
    const struct {
        clap_id id;
        double value;
        const char* text;
    } cases[] = {
        {1, 1500, "1.5 kHz"}, {1, 20, "20 Hz"},      {2, -6, "-6.0 dB"},      {3, 0.7, "0.7"},
        {0, 12.0, "12.0 dB"}, {4, 1, "on"},         {4, 0, "off"},           {6, 0, "kestroA"},
        {6, 2, "orfanidis"},  {6, 1.4, "kestroB"},  {2, 100, "18.1 dB"},     {1, 5, "20 Hz"},
    };
    for (const auto& c : cases)
        CHECK_EQ(p.text(c.id, c.value), c.text);

    // Every parameter's own text at its ends and its default reads back to a
    // value showing the same text.
    for (uint32_t i = 0; i < 31; ++i) {
        const clap_param_info info = p.info(i);
        for (double value : {info.min_value, info.default_value, info.max_value,
                             0.3 * info.min_value + 0.7 * info.max_value}) {
            const std::string text = p.text(i, value);
            double back = -1;
            CHECK(p.params->text_to_value(p.plugin(), i, text.c_str(), &back));
            CHECK_EQ(p.text(i, back), text);
        }
    }
    const struct {
        clap_id id;
        const char* text;
        double value;
    } typed[] = {{1, "2 kHz", 2000}, {1, "440", 440}, {2, "-3", -3}, {2, "40 dB", 20 * std::log10(8.0)},
                 {0, "-inf", -90}, {4, "ON", 1},     {6, "orfanidis", 2}, {5, "no", 0}};
    for (const auto& t : typed) {
        double value = -1;
        CHECK(p.params->text_to_value(p.plugin(), t.id, t.text, &value));
        CHECK(closeTo(value, t.value));
    }
    double value = 0;
    for (const char* bad : {"", "loud", "12abc", "1kHz dB"})
        CHECK(!p.params->text_to_value(p.plugin(), 2, bad, &value));
    CHECK(!p.params->text_to_value(p.plugin(), 31, "1", &value));
    CHECK(!p.params->text_to_value(p.plugin(), 1, nullptr, &value));
    char small[4];
    CHECK(p.params->value_to_text(p.plugin(), 1, 1500, small, sizeof small));
    CHECK_EQ(std::string(small), "1.5");
    CHECK(!p.params->value_to_text(p.plugin(), 1, 1500, small, 0));
    CHECK(!p.params->value_to_text(p.plugin(), 1, std::numeric_limits<double>::quiet_NaN(), small, sizeof small));
}

// Changes at sample offsets inside one block (their output against the VST 2
// library's is a shared scenario): the values follow the last change of each.
void eventsAtOffsets()
{
    const struct {
        uint32_t time;
        int index;
        float value;
    } changes[] = {{0, 2, 0.9f},    {100, 14, 0.2f}, {100, 13, 0.8f}, {333, 0, 0.3f},
                   {333, 18, 1.0f}, {1000, 2, 0.1f}, {1023, 16, 1.0f}};
    TestHost host;
    Running clap(host);
    StereoBlock a(1024);
    fillInput(a, 7);
    EventList events;
    for (const auto& c : changes)
        events.addParamValue(c.time, static_cast<clap_id>(c.index), hostValueOf(clap.instance, c.index, c.value));
    CHECK_EQ(clap.instance.process(a, &events), CLAP_PROCESS_CONTINUE);
    CHECK(closeTo(clap.instance.value(2), hostValueOf(clap.instance, 2, 0.1f)));
    CHECK_EQ(clap.instance.value(6 * 3), 2.0);

    // Events past the block apply after its last sample; events of other
    // kinds, spaces or ids, and values that are no numbers, change nothing.
    EventList odd;
    clap_event_param_value foreign{};
    foreign.header = {sizeof foreign, 10, 7, CLAP_EVENT_PARAM_VALUE, 0};
    foreign.param_id = 1;
    foreign.value = 100.0;
    odd.add(foreign.header);
    clap_event_param_gesture gesture{{sizeof gesture, 5, 0, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0}, 1};
    odd.add(gesture.header);
    odd.addParamValue(20, 31, 1.0);
    odd.addParamValue(30, 3, std::numeric_limits<double>::quiet_NaN());
    odd.addParamValue(5000, 1, 5000.0);
    const std::string before = clap.instance.save();
    StereoBlock c(64);
    CHECK_EQ(clap.instance.process(c, &odd), CLAP_PROCESS_CONTINUE);
    CHECK(closeTo(clap.instance.value(1), 5000.0));
    EventList undo;
    undo.addParamValue(0, 1, 750.0);
    CHECK_EQ(clap.instance.process(c, &undo), CLAP_PROCESS_CONTINUE);
    CHECK(clap.instance.save() == before);
}

void audioEdges()
{
    TestHost host;
    Running r(host);
    ClapInstance& p = r.instance;
    // No usable audio: an error, but the events still apply.
    StereoBlock block(64);
    EventList events;
    events.addParamValue(0, 1, 1000.0);
    StereoBlock mono(64);
    mono.in.channel_count = 1;
    CHECK_EQ(p.process(mono, &events), CLAP_PROCESS_ERROR);
    CHECK(closeTo(p.value(1), 1000.0));
    StereoBlock doubles(64);
    doubles.out.data32 = nullptr;
    CHECK_EQ(p.process(doubles), CLAP_PROCESS_ERROR);
    StereoBlock missing(64);
    missing.outputs[1] = nullptr;
    CHECK_EQ(p.process(missing), CLAP_PROCESS_ERROR);
    // Zero frames: only the events.
    StereoBlock empty(0);
    empty.in.data32 = nullptr;
    empty.out.data32 = nullptr;
    EventList later;
    later.addParamValue(0, 1, 2000.0);
    CHECK_EQ(p.process(empty, &later), CLAP_PROCESS_CONTINUE);
    CHECK(closeTo(p.value(1), 2000.0));
    CHECK_EQ(p.plugin()->process(p.plugin(), nullptr), CLAP_PROCESS_ERROR);
    // Reset, a tempo in the transport and a null event list are all taken.
    p.plugin()->reset(p.plugin());
    clap_event_transport transport{};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
    transport.tempo = 1e9;
    clap_process raw{};
    raw.steady_time = -1;
    raw.frames_count = 64;
    raw.transport = &transport;
    raw.audio_inputs = &block.in;
    raw.audio_outputs = &block.out;
    raw.audio_inputs_count = 1;
    raw.audio_outputs_count = 1;
    CHECK_EQ(p.plugin()->process(p.plugin(), &raw), CLAP_PROCESS_CONTINUE);
    bool finite = true;
    for (float v : block.outLeft)
        finite = finite && std::isfinite(v);
    CHECK(finite);
}

void flushWhileStopped()
{
    TestHost host;
    ClapInstance p(factory, host);
    EventList events;
    events.addParamValue(0, 3, 4.0);
    OutputList out;
    p.params->flush(p.plugin(), events.input(), out.output());
    CHECK(closeTo(p.value(3), 4.0));
    CHECK(out.events.empty());
    p.params->flush(p.plugin(), nullptr, nullptr);
    host.onMainThread = false;
    events.clear();
    events.addParamValue(0, 3, 2.0);
    p.params->flush(p.plugin(), events.input(), out.output());
    host.onMainThread = true;
    CHECK(closeTo(p.value(3), 4.0));
    // Active but not processing: the audio thread's flush.
    CHECK(p.activate());
    p.params->flush(p.plugin(), events.input(), out.output());
    CHECK(closeTo(p.value(3), 2.0));
}

void state()
{
    TestHost host;
    Running a(host);
    EventList events;
    events.addParamValue(0, 0, -6.0);
    events.addParamValue(0, 7, 2500.0);
    events.addParamValue(0, 10, 1.0);
    events.addParamValue(0, 12, 0.0);
    StereoBlock block(64);
    a.instance.process(block, &events);
    const std::string saved = a.instance.save();
    CHECK(saved.compare(0, 4, "Bv5S") == 0);
    CHECK(saved.find("presetList") == 12);
    CHECK(a.instance.save(1) == saved);
    CHECK(a.instance.save(5) == saved);
    OutputStream failing;
    failing.failAfterFirst = true;
    CHECK(!a.instance.state->save(a.instance.plugin(), failing.stream()));

    for (uint64_t piece : {UINT64_MAX, uint64_t{1}, uint64_t{7}}) {
        TestHost h;
        ClapInstance b(factory, h);
        CHECK(b.load(saved, piece));
        CHECK(b.save() == saved);
        for (clap_id i = 0; i < 31; ++i)
            CHECK_EQ(b.text(i, b.value(i)), a.instance.text(i, a.instance.value(i)));
        CHECK_EQ(h.rescans, 1);
        CHECK_EQ(h.lastRescanFlags, static_cast<uint32_t>(CLAP_PARAM_RESCAN_VALUES));
    }
    // Loading while audio runs.
    {
        TestHost h;
        Running b(h);
        CHECK(b.instance.load(saved));
        StereoBlock x(64);
        CHECK_EQ(b.instance.process(x), CLAP_PROCESS_CONTINUE);
        CHECK(b.instance.save() == saved);
    }
    // Our state followed by other data in the host's stream.
    {
        TestHost h;
        ClapInstance b(factory, h);
        InputStream stream(saved + "more of the host's own", 3);
        CHECK(b.state->load(b.plugin(), stream.stream()));
        CHECK_EQ(stream.position, saved.size());
        CHECK(b.save() == saved);
    }
    // What the reader rejects changes nothing.
    TestHost h;
    ClapInstance b(factory, h);
    const std::string fresh = b.save();
    std::string wrongMagic = saved;
    wrongMagic[0] = 'X';
    std::string program = saved.substr(0, 12) + std::string("Name\n\tx");
    program[8] = static_cast<char>(7);
    program[9] = program[10] = program[11] = 0;
    for (const std::string& bad : {saved.substr(0, 5), saved.substr(0, saved.size() - 1), wrongMagic, program})
        CHECK(!b.load(bad));
    // An empty stream restores nothing, and is no error.
    CHECK(b.load(std::string()));
    CHECK(b.save() == fresh);
    CHECK_EQ(h.rescans, 0);
    InputStream broken(saved);
    const clap_istream erring{&broken, [](const clap_istream*, void*, uint64_t) { return int64_t{-1}; }};
    CHECK(!b.state->load(b.plugin(), &erring));
    CHECK(!b.state->load(b.plugin(), nullptr));
}

#if defined(_WIN32)
// The editor as a Windows host embeds it: a child of the host's window,
// served through the host's timer, gone again after destroy. False when
// there is no host window to embed in (Wine without a display).
bool win32Editor()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ClapTestHostWindow";
    RegisterClassA(&windowClass);
    HWND parent = CreateWindowA("ClapTestHostWindow", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 500,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!parent)
        return false;
    const auto pump = [] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    };
    TestHost host;
    {
        ClapInstance p(factory, host);
        const auto* gui = p.extension<clap_plugin_gui>(CLAP_EXT_GUI);
        const auto* timers = p.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
        CHECK(gui && timers);
        CHECK(p.extension<clap_plugin_posix_fd_support>(CLAP_EXT_POSIX_FD_SUPPORT) == nullptr);
        if (!gui || !timers)
            return true;
        CHECK(gui->is_api_supported(p.plugin(), CLAP_WINDOW_API_WIN32, false));
        CHECK(!gui->is_api_supported(p.plugin(), CLAP_WINDOW_API_X11, false));
        for (int round = 0; round < 3; ++round) {
            CHECK(gui->create(p.plugin(), CLAP_WINDOW_API_WIN32, false));
            clap_window window{};
            window.api = CLAP_WINDOW_API_WIN32;
            window.win32 = parent;
            CHECK(gui->set_parent(p.plugin(), &window));
            CHECK(gui->show(p.plugin()));
            CHECK_EQ(host.timers.size(), size_t{1});
            for (int i = 0; i < 5; ++i) {
                pump();
                for (const TestHost::Timer& timer : std::vector<TestHost::Timer>(host.timers))
                    timers->on_timer(p.plugin(), timer.id);
            }
            HWND child = GetWindow(parent, GW_CHILD);
            CHECK(child != nullptr && IsWindowVisible(child));
            RECT area{};
            if (child)
                GetClientRect(child, &area);
            CHECK_EQ(area.right - area.left, 512);
            CHECK_EQ(area.bottom - area.top, 256);
            gui->destroy(p.plugin());
            pump();
            CHECK(GetWindow(parent, GW_CHILD) == nullptr);
            CHECK(host.timers.empty());
        }

        // The host's scale, its sizes, and a new scale it accepts.
        const auto childSize = [&] {
            pump();
            RECT area{};
            if (HWND child = GetWindow(parent, GW_CHILD))
                GetClientRect(child, &area);
            return std::pair<long, long>{area.right - area.left, area.bottom - area.top};
        };
        CHECK(gui->create(p.plugin(), CLAP_WINDOW_API_WIN32, false));
        CHECK(gui->set_scale(p.plugin(), 1.25));
        clap_window window{};
        window.api = CLAP_WINDOW_API_WIN32;
        window.win32 = parent;
        CHECK(gui->set_parent(p.plugin(), &window));
        CHECK(childSize() == (std::pair<long, long>{640, 320}));
        uint32_t width = 700, height = 400;
        CHECK(gui->adjust_size(p.plugin(), &width, &height) && width == 700 && height == 350);
        CHECK(gui->set_size(p.plugin(), width, height));
        CHECK(childSize() == (std::pair<long, long>{700, 350}));
        host.acceptResize = true;
        CHECK(gui->set_scale(p.plugin(), 1.0));
        CHECK(host.resizeRequests.size() == 1);
        CHECK(childSize() == (std::pair<long, long>{512, 256}));
        gui->destroy(p.plugin());
        pump();
    }
    // A host without timer support: the editor's own window timer draws.
    TestHost timerless;
    timerless.offerTimers = false;
    {
        ClapInstance p(factory, timerless);
        const auto* gui = p.extension<clap_plugin_gui>(CLAP_EXT_GUI);
        CHECK(gui && gui->create(p.plugin(), CLAP_WINDOW_API_WIN32, false));
        clap_window window{};
        window.api = CLAP_WINDOW_API_WIN32;
        window.win32 = parent;
        CHECK(gui && gui->set_parent(p.plugin(), &window));
        for (int i = 0; i < 10; ++i) {
            pump();
            Sleep(10);
        }
        CHECK(GetWindow(parent, GW_CHILD) != nullptr);
        if (gui)
            gui->destroy(p.plugin());
        // Its timer went with it.
        for (int i = 0; i < 5; ++i) {
            pump();
            Sleep(10);
        }
        CHECK(GetWindow(parent, GW_CHILD) == nullptr);
    }
    DestroyWindow(parent);
    return true;
}
#endif

} // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    if (argc == 3 && std::strcmp(argv[1], "--editor") == 0) {
        try {
            ClapLibrary clap(argv[2]);
            ClapFactory clapFactory(clap);
            clapLibrary = &clap;
            factory = clapFactory.get();
            bool shown = true;
            runHostScenario("win32 editor", [&] { shown = win32Editor(); });
            if (!shown) {
                std::puts("skipped: no display, the host window cannot be created");
                return 77;
            }
        } catch (const std::exception& e) {
            check(false, std::string("exception: ") + e.what(), 0);
        }
        std::printf("%d passed, %d failed\n", passed, failed);
        return failed == 0 ? 0 : 1;
    }
#endif
    if (argc != 2) {
        std::fprintf(stderr, "usage: clap_hosttest CLAP_FILE\n");
        return 2;
    }
    std::unique_ptr<ClapLibrary> clap;
    std::unique_ptr<ClapFactory> clapFactory;
    try {
        clap = std::make_unique<ClapLibrary>(argv[1]);
        clapFactory = std::make_unique<ClapFactory>(*clap);
    } catch (const std::exception& e) {
        std::printf("FAILED: %s\n", e.what());
        return 1;
    }
    clapLibrary = clap.get();
    factory = clapFactory->get();

    const struct {
        const char* name;
        void (*run)();
    } scenarios[] = {{"entry and factory", entryAndFactory},
                     {"stages and threads", stagesAndThreads},
                     {"audio ports", audioPorts},
                     {"parameter info", parameterInfo},
                     {"parameter texts", parameterTexts},
                     {"events at offsets", eventsAtOffsets},
                     {"audio edges", audioEdges},
                     {"flush while stopped", flushWhileStopped},
                     {"state", state}};
    for (const auto& scenario : scenarios)
        runHostScenario(scenario.name, scenario.run);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
