/*
 * Plays the host to a .clap library, so that tests can drive a plug-in and read back what it did.
 * ClapLibrary finds the entry, ClapFactory initialises it and fetches the factory, and
 * ClapInstance creates a plug-in and takes it up to processing and down again; each must outlive
 * the next, and the TestHost must outlive its instances. The plug-in calls back through C tables
 * whose ctx or host_data is the address of the owning object, so those objects have to stay where
 * they were built. What arrives through the callbacks is kept in members the tests inspect.
 */
#include "tests/clap/ClapTestHost.h"
#include "tests/realtime/RealtimeCheck.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

// ---- library ----------------------------------------------------------------

ClapLibrary::ClapLibrary(const std::string& path)
    : library(path), entry(static_cast<const clap_plugin_entry*>(library.findSymbol("clap_entry")))
{
    // getEntry() dereferences the pointer without a test, so no ClapLibrary may exist without an
    // entry.
    if (!entry)
        throw std::runtime_error(path + " exports no clap_entry");
}

// Keeps a reference to the library, which the destructor needs for deinit. A failed init is not
// paired with a deinit; a successful one is, on each path out.
ClapFactory::ClapFactory(const ClapLibrary& library) : library(library)
{
    const clap_plugin_entry& entry = library.getEntry();
    if (!entry.init(library.getPath().c_str()))
        throw std::runtime_error("clap_entry.init failed");
    factory = static_cast<const clap_plugin_factory*>(entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (!factory) {
        // The destructor does not run for an object whose constructor throws, so the init above is
        // undone here.
        entry.deinit();
        throw std::runtime_error("no plug-in factory");
    }
}

ClapFactory::~ClapFactory()
{
    library.getEntry().deinit();
}

// ---- events -----------------------------------------------------------------

EventList::EventList() : in{this, size, get} {}

// Appends at the end without sorting, while CLAP wants events in order of time, so callers add
// them in that order.
void EventList::addParamValue(uint32_t time, clap_id id, double value)
{
    clap_event_param_value event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    // In CLAP, -1 is the wildcard: the value applies to the whole parameter, not to one note,
    // port, channel or key.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    // The header is the event's first member and its size covers the whole event, so add copies
    // the value along with it.
    add(event.header);
}

// The header must be the start of a complete event of event.size bytes, because that many are read
// from its address.
void EventList::add(const clap_event_header& event)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&event);
    // A vector's own memory is aligned for the doubles the plug-in reads.
    events.emplace_back(bytes, bytes + event.size);
}

uint32_t CLAP_ABI EventList::size(const clap_input_events* list)
{
    return static_cast<uint32_t>(static_cast<const EventList*>(list->ctx)->events.size());
}

// The pointer leads into the list's own copy and holds until the list is cleared or destroyed. An
// index past the end gives null.
const clap_event_header* CLAP_ABI EventList::get(const clap_input_events* list, uint32_t index)
{
    const auto& events = static_cast<const EventList*>(list->ctx)->events;
    if (index >= events.size())
        return nullptr;
    return reinterpret_cast<const clap_event_header*>(events[index].data());
}

OutputList::OutputList() : out{this, tryPush} {}

// Accepts core events only. Those that are neither values nor gestures are kept too, with their
// type and flags but an invalid id and a value of 0.
bool CLAP_ABI OutputList::tryPush(const clap_output_events* list, const clap_event_header* event)
{
    auto& self = *static_cast<OutputList*>(list->ctx);
    if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID)
        return false;
    Event copy{event->type, CLAP_INVALID_ID, 0.0, event->flags};
    // The size is tested before the copy, so an event shorter than its type promises is not read
    // past its end.
    if (event->type == CLAP_EVENT_PARAM_VALUE && event->size >= sizeof(clap_event_param_value)) {
        clap_event_param_value value;
        std::memcpy(&value, event, sizeof value);
        copy.id = value.param_id;
        copy.value = value.value;
    } else if ((event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || event->type == CLAP_EVENT_PARAM_GESTURE_END) &&
               event->size >= sizeof(clap_event_param_gesture)) {
        clap_event_param_gesture gesture;
        std::memcpy(&gesture, event, sizeof gesture);
        copy.id = gesture.param_id;
    }
    // push_back may allocate, and it runs inside the plug-in's own call; hostCode lives until the
    // return and so spans it.
    const RealtimeCheck::HostCode hostCode;
    self.events.push_back(copy);
    return true;
}

// ---- streams ----------------------------------------------------------------

OutputStream::OutputStream(uint64_t piece) : piece(piece), out{this, write} {}

// May take less than it was offered, and the plug-in must call again with the rest: with a piece
// of 5, 12 bytes go in as 5, 5 and 2.
int64_t CLAP_ABI OutputStream::write(const clap_ostream* stream, const void* buffer, uint64_t size)
{
    auto& self = *static_cast<OutputStream*>(stream->ctx);
    // The first call finds calls at 0 and writes as usual; each later one returns -1, CLAP's write
    // error.
    if (self.failAfterFirst && self.calls++ > 0)
        return -1;
    const uint64_t n = std::min(size, self.piece);
    self.bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(n));
    return static_cast<int64_t>(n);
}

InputStream::InputStream(std::string bytes, uint64_t piece) : bytes(std::move(bytes)), piece(piece), in{this, read}
{
}

// Returns 0 once the bytes are used up, which is CLAP's end of stream. Ten bytes with a piece of 3
// come as 3, 3, 3, 1 and then 0.
int64_t CLAP_ABI InputStream::read(const clap_istream* stream, void* buffer, uint64_t size)
{
    auto& self = *static_cast<InputStream*>(stream->ctx);
    // position advances only by what was handed out, so the subtraction does not wrap below zero.
    const uint64_t n = std::min<uint64_t>({size, self.piece, self.bytes.size() - self.position});
    std::memcpy(buffer, self.bytes.data() + self.position, static_cast<size_t>(n));
    self.position += static_cast<size_t>(n);
    return static_cast<int64_t>(n);
}

// ---- host -------------------------------------------------------------------

const clap_host_params TestHost::params = {
    [](const clap_host* h, uint32_t flags) {
        ++of(h).rescans;
        of(h).lastRescanFlags = flags;
    },
    [](const clap_host*, clap_id, uint32_t) {},
    [](const clap_host* h) { ++of(h).flushRequests; },
};

// Answers from the two flags, not from the real thread, so a test can pose as a wrong thread
// without starting one.
const clap_host_thread_check TestHost::threadCheck = {
    [](const clap_host* h) { return of(h).onMainThread; },
    [](const clap_host* h) { return of(h).onAudioThread; },
};

const clap_host_log TestHost::log = {[](const clap_host*, int32_t, const char*) {}};

const clap_host_state TestHost::state = {[](const clap_host*) {}};

const clap_host_gui TestHost::gui = {
    [](const clap_host* h) { ++of(h).resizeHintsChanged; },
    [](const clap_host* h, uint32_t width, uint32_t height) {
        // The size is recorded whether or not the request is then accepted.
        of(h).resizeRequests.emplace_back(width, height);
        return of(h).acceptResize;
    },
    [](const clap_host*) { return false; },
    [](const clap_host*) { return false; },
    [](const clap_host*, bool) {},
};

const clap_host_timer_support TestHost::timerSupport = {
    [](const clap_host* h, uint32_t period, clap_id* id) {
        TestHost& self = of(h);
        // Refused before the counter moves, so no id is spent. Ids start at 1 and are not reused
        // after a timer is removed.
        if (!id)
            return false;
        *id = self.nextTimer++;
        self.timers.push_back({*id, period});
        return true;
    },
    [](const clap_host* h, clap_id id) {
        auto& timers = of(h).timers;
        const auto found = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
        // An id that is unknown or already removed is answered with false.
        if (found == timers.end())
            return false;
        timers.erase(found);
        return true;
    },
};

const clap_host_posix_fd_support TestHost::fdSupport = {
    [](const clap_host* h, int fd, uint32_t) {
        of(h).fds.push_back(fd);
        return true;
    },
    [](const clap_host*, int, uint32_t) { return true; },
    [](const clap_host* h, int fd) {
        auto& fds = of(h).fds;
        // Registering does not look for duplicates, and this removes one entry, so a descriptor
        // added twice has to be removed twice.
        const auto found = std::find(fds.begin(), fds.end(), fd);
        if (found == fds.end())
            return false;
        fds.erase(found);
        return true;
    },
};

// host_data is this object, which of() turns back into the TestHost; a copy would still point at
// the original, hence the deleted copy operations.
TestHost::TestHost()
    : host{CLAP_VERSION, this, "Borvane test host", "", "", "1.0", getExtension, requestRestart, requestProcess,
           requestCallback}
{
}

const void* CLAP_ABI TestHost::getExtension(const clap_host* h, const char* id)
{
    TestHost& self = of(h);
    // Recorded before any refusal, so asked also lists what the host does not offer; a null id is
    // listed as an empty string.
    self.asked.push_back(id ? id : "");
    if (!self.offerExtensions || !id)
        return nullptr;
    const std::string name = id;
    if (name == CLAP_EXT_PARAMS)
        return &params;
    if (name == CLAP_EXT_THREAD_CHECK)
        return self.offerThreadCheck ? &threadCheck : nullptr;
    if (name == CLAP_EXT_LOG)
        return &log;
    if (name == CLAP_EXT_STATE)
        return &state;
    if (name == CLAP_EXT_GUI)
        return &gui;
    if (name == CLAP_EXT_TIMER_SUPPORT)
        return self.offerTimers ? &timerSupport : nullptr;
    if (name == CLAP_EXT_POSIX_FD_SUPPORT)
        return &fdSupport;
    return nullptr;
}

// ---- audio and instance -----------------------------------------------------

StereoBlock::StereoBlock(uint32_t frames) : left(frames), right(frames), outLeft(frames), outRight(frames)
{
    // The channel pointers lead into the block's own vectors, which start as silence. Resizing a
    // vector or copying the block would leave them pointing at the old memory.
    inputs[0] = left.data();
    inputs[1] = right.data();
    outputs[0] = outLeft.data();
    outputs[1] = outRight.data();
    in = clap_audio_buffer{inputs, nullptr, 2, 0, 0};
    // Only 32-bit samples are offered: the pointer for 64-bit data is null.
    out = clap_audio_buffer{outputs, nullptr, 2, 0, 0};
}

ClapInstance::ClapInstance(const clap_plugin_factory* factory, TestHost& host, bool initialise) : host(host)
{
    const clap_plugin_descriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
    if (!descriptor)
        throw std::runtime_error("no descriptor");
    instance = factory->create_plugin(factory, host.get(), descriptor->id);
    if (!instance)
        throw std::runtime_error("create_plugin failed");
    // Without init, params and state stay null, even if the test calls init itself later, so
    // value, text, info, save and load are not for such an instance.
    if (!initialise)
        return;
    if (!instance->init(instance)) {
        // The destructor will not run after the throw, so the plug-in is destroyed here.
        instance->destroy(instance);
        throw std::runtime_error("init failed");
    }
    params = extension<clap_plugin_params>(CLAP_EXT_PARAMS);
    state = extension<clap_plugin_state>(CLAP_EXT_STATE);
}

// Goes down in the order CLAP demands: stop, deactivate, destroy. The two flags skip the stages
// that were not reached.
ClapInstance::~ClapInstance()
{
    stop();
    deactivate();
    instance->destroy(instance);
}

bool ClapInstance::activate(double rate, uint32_t minFrames, uint32_t maxFrames)
{
    // The flag takes the latest answer, and a refusal clears it. A test that expects a second
    // activate to be refused therefore calls it through plugin(), so that the destructor still
    // deactivates.
    active = instance->activate(instance, rate, minFrames, maxFrames);
    return active;
}

void ClapInstance::deactivate()
{
    if (active)
        instance->deactivate(instance);
    active = false;
}

bool ClapInstance::start()
{
    processing = instance->start_processing(instance);
    return processing;
}

void ClapInstance::stop()
{
    if (processing)
        instance->stop_processing(instance);
    processing = false;
}

// Passes one stereo port each way and takes the frame count from the left channel. Without lists
// from the caller, an empty input list and a shared output list stand in, so the plug-in does not
// see null.
int32_t ClapInstance::process(StereoBlock& block, const EventList* events, OutputList* out)
{
    static const EventList none;
    static OutputList discarded;
    clap_process p{};
    p.steady_time = steadyTime;
    p.frames_count = static_cast<uint32_t>(block.left.size());
    // In CLAP, a null transport means a free-running host.
    p.transport = nullptr;
    p.audio_inputs = &block.in;
    p.audio_outputs = &block.out;
    p.audio_inputs_count = 1;
    p.audio_outputs_count = 1;
    p.in_events = (events ? events : &none)->input();
    p.out_events = (out ? out : &discarded)->output();
    // Runs on from block to block, also when the plug-in answers with an error: blocks of 64 start
    // at 0, 64 and 128.
    steadyTime += p.frames_count;
    return instance->process(instance, &p);
}

double ClapInstance::value(clap_id id) const
{
    // Far outside the parameters' ranges, so a refusal, or a success that wrote nothing, fails the
    // comparison in the test.
    double v = -12345.0;
    if (!params->get_value(instance, id, &v))
        return -12345.0;
    return v;
}

std::string ClapInstance::text(clap_id id, double value) const
{
    char buffer[CLAP_NAME_SIZE];
    // Filled with a non-zero byte, so a text left without its terminator shows up as trailing
    // characters. The zero set at the end below keeps the read within the buffer even then.
    std::memset(buffer, 0x55, sizeof buffer);
    if (!params->value_to_text(instance, id, value, buffer, sizeof buffer))
        return "(refused)";
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

clap_param_info ClapInstance::info(uint32_t index) const
{
    clap_param_info result{};
    // An invalid id marks the refusal, since a zeroed record would pass for parameter 0.
    if (!params->get_info(instance, index, &result))
        result.id = CLAP_INVALID_ID;
    return result;
}

std::string ClapInstance::save(uint64_t piece) const
{
    OutputStream stream(piece);
    if (!state->save(instance, stream.stream()))
        return "(refused)";
    return stream.bytes;
}

bool ClapInstance::load(const std::string& bytes, uint64_t piece) const
{
    // The stream holds its own copy of the bytes and is gone after the call; a test that needs to
    // know how far the plug-in read builds an InputStream itself.
    InputStream stream(bytes, piece);
    return state->load(instance, stream.stream());
}
