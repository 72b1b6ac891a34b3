// A small CLAP host for tests, written from the binary facts: it loads a
// .clap file, offers the host extensions a plug-in with parameters, state
// and an editor asks for, and drives one instance through its stages.
// Plain C++ so that it also cross-compiles and runs the Windows file under
// Wine.
#pragma once

#include "clap/ClapAbi.h"
#include "tests/reliability/PluginLibrary.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The shared library and its clap_entry.
class ClapLibrary {
public:
    // Throws std::runtime_error when the file or its entry is missing.
    explicit ClapLibrary(const std::string& path);

    const clap_plugin_entry& getEntry() const { return *entry; }
    const std::string& getPath() const { return library.getPath(); }

private:
    SharedLibrary library;
    const clap_plugin_entry* entry = nullptr;
};

// Events as the host hands them in, each a copy of its bytes.
class EventList {
public:
    EventList();
    void addParamValue(uint32_t time, clap_id id, double value);
    // Any event, copied by its header's size.
    void add(const clap_event_header& event);
    void clear() { events.clear(); }
    const clap_input_events* input() const { return &in; }

private:
    static uint32_t CLAP_ABI size(const clap_input_events* list);
    static const clap_event_header* CLAP_ABI get(const clap_input_events* list, uint32_t index);

    std::vector<std::vector<unsigned char>> events;
    clap_input_events in;
};

// What the plug-in pushes out, copied as the facts sheet asks.
class OutputList {
public:
    OutputList();
    const clap_output_events* output() const { return &out; }
    struct Event {
        uint16_t type;
        clap_id id;
        double value;
        uint32_t flags;
    };
    std::vector<Event> events;

private:
    static bool CLAP_ABI tryPush(const clap_output_events* list, const clap_event_header* event);
    clap_output_events out;
};

// Streams that move at most `piece` bytes per call.
class OutputStream {
public:
    explicit OutputStream(uint64_t piece = UINT64_MAX);
    const clap_ostream* stream() const { return &out; }
    std::string bytes;
    bool failAfterFirst = false;

private:
    static int64_t CLAP_ABI write(const clap_ostream* stream, const void* buffer, uint64_t size);
    uint64_t piece;
    int calls = 0;
    clap_ostream out;
};

class InputStream {
public:
    explicit InputStream(std::string bytes, uint64_t piece = UINT64_MAX);
    const clap_istream* stream() const { return &in; }
    size_t position = 0;

private:
    static int64_t CLAP_ABI read(const clap_istream* stream, void* buffer, uint64_t size);
    std::string bytes;
    uint64_t piece;
    clap_istream in;
};

// The host record and its extensions; what the plug-in asked for is recorded.
class TestHost {
public:
    TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const clap_host* get() const { return &host; }

    // Answers of the host.
    bool offerExtensions = true;
    bool offerThreadCheck = true;
    bool offerTimers = true;
    bool onMainThread = true;
    bool onAudioThread = true;

    // What the plug-in did.
    int flushRequests = 0;
    int rescans = 0;
    uint32_t lastRescanFlags = 0;
    std::vector<std::string> asked;
    struct Timer {
        clap_id id;
        uint32_t period;
    };
    std::vector<Timer> timers;
    std::vector<int> fds;
    int resizeHintsChanged = 0;
    // gui.request_resize: the sizes asked for, and the answer.
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    bool acceptResize = false;

private:
    static TestHost& of(const clap_host* host) { return *static_cast<TestHost*>(host->host_data); }
    static const void* CLAP_ABI getExtension(const clap_host* host, const char* id);
    static void CLAP_ABI requestRestart(const clap_host*) {}
    static void CLAP_ABI requestProcess(const clap_host*) {}
    static void CLAP_ABI requestCallback(const clap_host*) {}

    clap_host host;
    clap_id nextTimer = 1;
    static const clap_host_params params;
    static const clap_host_thread_check threadCheck;
    static const clap_host_log log;
    static const clap_host_state state;
    static const clap_host_gui gui;
    static const clap_host_timer_support timerSupport;
    static const clap_host_posix_fd_support fdSupport;
};

// One stereo block of audio, in and out.
struct StereoBlock {
    explicit StereoBlock(uint32_t frames);
    std::vector<float> left, right, outLeft, outRight;
    float* inputs[2];
    float* outputs[2];
    clap_audio_buffer in;
    clap_audio_buffer out;
};

// One instance, created and initialised; activated and processing on demand.
class ClapInstance {
public:
    // The factory's first plug-in.
    ClapInstance(const clap_plugin_factory* factory, TestHost& host, bool initialise = true);
    ~ClapInstance();
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    const clap_plugin* plugin() const { return instance; }
    template <typename Extension>
    const Extension* extension(const char* id) const
    {
        return static_cast<const Extension*>(instance->get_extension(instance, id));
    }

    bool activate(double rate = 48000, uint32_t minFrames = 1, uint32_t maxFrames = 8192);
    void deactivate();
    bool start();
    void stop();

    // One block; the events apply at their times.
    int32_t process(StereoBlock& block, const EventList* events = nullptr, OutputList* out = nullptr);

    // params
    const clap_plugin_params* params = nullptr;
    double value(clap_id id) const;
    std::string text(clap_id id, double value) const;
    clap_param_info info(uint32_t index) const;

    // state
    const clap_plugin_state* state = nullptr;
    std::string save(uint64_t piece = UINT64_MAX) const;
    bool load(const std::string& bytes, uint64_t piece = UINT64_MAX) const;

private:
    TestHost& host;
    const clap_plugin* instance = nullptr;
    bool active = false;
    bool processing = false;
    int64_t steadyTime = 0;
};

// The library's one plug-in factory; the entry is initialised and
// deinitialised with the object.
class ClapFactory {
public:
    explicit ClapFactory(const ClapLibrary& library);
    ~ClapFactory();
    const clap_plugin_factory* get() const { return factory; }

private:
    const ClapLibrary& library;
    const clap_plugin_factory* factory = nullptr;
};
