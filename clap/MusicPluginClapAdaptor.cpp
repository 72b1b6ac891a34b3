/*
 * Carries a host's C calls into one MusicPlugin and its edits back out. The static functions in
 * Calls recover the adaptor from the record's plugin_data and call a member, which tests the stage
 * and thread where onMain has not done so. Audio blocks, flushes, editor edits and parameter reads
 * meet at the instance's mutex, which also covers the edit queue. Host changes come in through
 * applyEvent, while edits wait in the queue until process or flush hands them to sendEdits. init
 * has to succeed before extensions are given out, and activate and startProcessing before audio
 * runs.
 */
#include "clap/MusicPluginClapAdaptor.h"

#include "clap/MusicPluginGuiClapAdaptor.h"
#include "framework/MusicPlugin.h"
#include "framework/Param.h"
#include "instance/RealtimeScope.h"
#include "instance/StoredState.h"
#include "platform/ThreadIdentity.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

// Copies text into a fixed field of a CLAP struct, cut to fit and with the terminator in place.
// With capacity 4, "Stereo" gives min(6, 3) = 3 characters, so the field holds "Ste" and a zero.
void copyText(char* target, size_t capacity, const std::string& text)
{
    // With no room even for the terminator, capacity - 1 below would wrap to a huge length.
    if (capacity == 0)
        return;
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), length);
    target[length] = 0;
}

// Gives the event as a parameter change, or null for a null event, another event space, another
// type or a size too small for the struct. The size test comes before the cast, so callers can
// read every field without running past the event.
const clap_event_param_value* paramValueEvent(const clap_event_header* event)
{
    if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID || event->type != CLAP_EVENT_PARAM_VALUE ||
        event->size < sizeof(clap_event_param_value))
        return nullptr;
    return reinterpret_cast<const clap_event_param_value*>(event);
}

// The host's event list as a count and a checked accessor.
struct InputEvents {
    // A list that is null or lacks one of its two functions counts as empty, so loops over count
    // never reach operator[] with a null list.
    explicit InputEvents(const clap_input_events* list)
        : list(list && list->size && list->get ? list : nullptr), count(this->list ? list->size(list) : 0)
    {
    }
    const clap_event_header* operator[](size_t i) const { return list->get(list, static_cast<uint32_t>(i)); }

    // Keep list declared before count: members are initialised in this order, and count asks the
    // already checked this->list for its size.
    const clap_input_events* list;
    uint32_t count;
};

// Writes all bytes, looping over partial writes; false on an error or a
// stream that takes nothing.
constexpr const char* portNames[2] = {"Stereo out", "Stereo in"};

uint32_t flagsOf(HostKind kind)
{
    switch (kind) {
    case HostKind::continuous:
        return CLAP_PARAM_IS_AUTOMATABLE;
    case HostKind::stepped:
    case HostKind::toggle:
        return CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED;
    case HostKind::list:
        return CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM;
    }
    // A kind outside the cases above is treated as continuous.
    return CLAP_PARAM_IS_AUTOMATABLE;
}

} // namespace

// ---- the host's entries ---------------------------------------------------------
//
// Each finds the adaptor, checks what does not depend on the plug-in's state,
// and runs the member inside a catch-all, answering `failure` when anything
// is wrong.

struct MusicPluginClapAdaptor::Calls {
    // The constructor stores this as plugin_data, which makes the cast valid for records this
    // adaptor made.
    static MusicPluginClapAdaptor* from(const clap_plugin* plugin)
    {
        return plugin ? static_cast<MusicPluginClapAdaptor*>(plugin->plugin_data) : nullptr;
    }

    // Used directly by entries that cannot go through onMain: init, the audio calls, flush and
    // getExtension. Their members test stage and thread themselves. Result is deduced from the
    // failure value, so that argument must already have the type the entry returns.
    template <typename Result, typename Action>
    static Result guarded(const clap_plugin* plugin, Result failure, Action action) noexcept
    {
        MusicPluginClapAdaptor* self = from(plugin);
        if (!self)
            return failure;
        return EntryGuard::call(failure, [&] { return action(*self); });
    }

    // guarded needs a value to return, so a dummy 0 stands in for both success and failure.
    template <typename Action>
    static void guardedVoid(const clap_plugin* plugin, Action action) noexcept
    {
        guarded(plugin, 0, [&](MusicPluginClapAdaptor& self) {
            action(self);
            return 0;
        });
    }

    // Main-thread calls of an initialised plug-in.
    template <typename Result, typename Action>
    static Result onMain(const clap_plugin* plugin, Result failure, Action action) noexcept
    {
        // The thread and stage test runs inside the guarded action, so the host's own thread check
        // is also called under the catch-all.
        return guarded(plugin, failure, [&](MusicPluginClapAdaptor& self) {
            if (!self.acceptsMainThreadCall())
                return failure;
            return action(self);
        });
    }

    // clap_plugin

    static bool CLAP_ABI init(const clap_plugin* plugin) noexcept
    {
        // Not onMain: until init has run the stage is still created, and acceptsMainThreadCall
        // would refuse the call.
        return guarded(plugin, false, [](MusicPluginClapAdaptor& self) { return self.init(); });
    }

    // The record is a member of the adaptor, so the plugin pointer itself is dead after this call.
    // A null record does nothing.
    static void CLAP_ABI destroy(const clap_plugin* plugin) noexcept
    {
        // Whatever the stage or thread: the host is done with the instance.
        delete from(plugin);
    }

    static bool CLAP_ABI activate(const clap_plugin* plugin, double rate, uint32_t minFrames,
                                  uint32_t maxFrames) noexcept
    {
        return onMain(plugin, false, [&](MusicPluginClapAdaptor& self) {
            return self.activate(rate, minFrames, maxFrames);
        });
    }

    static void CLAP_ABI deactivate(const clap_plugin* plugin) noexcept
    {
        onMain(plugin, 0, [](MusicPluginClapAdaptor& self) {
            self.deactivate();
            return 0;
        });
    }

    static bool CLAP_ABI startProcessing(const clap_plugin* plugin) noexcept
    {
        return guarded(plugin, false, [](MusicPluginClapAdaptor& self) { return self.startProcessing(); });
    }

    static void CLAP_ABI stopProcessing(const clap_plugin* plugin) noexcept
    {
        guardedVoid(plugin, [](MusicPluginClapAdaptor& self) { self.stopProcessing(); });
    }

    static void CLAP_ABI reset(const clap_plugin* plugin) noexcept
    {
        guardedVoid(plugin, [](MusicPluginClapAdaptor& self) { self.reset(); });
    }

    static int32_t CLAP_ABI process(const clap_plugin* plugin, const clap_process* process) noexcept
    {
        if (!process)
            return CLAP_PROCESS_ERROR;
        // The failure value is spelled as int32_t because it fixes the return type of the whole
        // guarded call.
        return guarded(plugin, int32_t{CLAP_PROCESS_ERROR},
                       [process](MusicPluginClapAdaptor& self) { return self.process(*process); });
    }

    static const void* CLAP_ABI getExtension(const clap_plugin* plugin, const char* id) noexcept
    {
        if (!id)
            return nullptr;
        // The typed null makes Result a const void*; a bare nullptr would deduce a type that
        // cannot carry a table's address.
        return guarded(plugin, static_cast<const void*>(nullptr),
                       [id](MusicPluginClapAdaptor& self) { return self.getExtension(id); });
    }

    static void CLAP_ABI onMainThread(const clap_plugin*) noexcept {}

    // audio-ports

    static uint32_t CLAP_ABI portCount(const clap_plugin* plugin, bool isInput) noexcept
    {
        // A direction has one port or none, however many channels it carries: two inputs give 1,
        // no inputs give 0. getPortInfo follows the same rule.
        return onMain(plugin, uint32_t{0}, [isInput](MusicPluginClapAdaptor& self) {
            const MusicPlugin& plugin = self.instance.getPlugin();
            return uint32_t{(isInput ? plugin.getNumInputs() : plugin.getNumOutputs()) > 0 ? 1u : 0u};
        });
    }

    static bool CLAP_ABI portGet(const clap_plugin* plugin, uint32_t index, bool isInput,
                                 clap_audio_port_info* info) noexcept
    {
        if (!info)
            return false;
        return onMain(plugin, false, [&](MusicPluginClapAdaptor& self) {
            return self.getPortInfo(index, isInput, *info);
        });
    }

    // params

    static uint32_t CLAP_ABI paramCount(const clap_plugin* plugin) noexcept
    {
        return onMain(plugin, uint32_t{0},
                      [](MusicPluginClapAdaptor& self) { return self.parameterCount(); });
    }

    static bool CLAP_ABI paramInfo(const clap_plugin* plugin, uint32_t index, clap_param_info* info) noexcept
    {
        if (!info)
            return false;
        return onMain(plugin, false, [&](MusicPluginClapAdaptor& self) { return self.getParamInfo(index, *info); });
    }

    static bool CLAP_ABI paramValue(const clap_plugin* plugin, clap_id id, double* value) noexcept
    {
        if (!value)
            return false;
        return onMain(plugin, false, [&](MusicPluginClapAdaptor& self) { return self.getParamValue(id, *value); });
    }

    static bool CLAP_ABI paramValueToText(const clap_plugin* plugin, clap_id id, double value, char* buffer,
                                          uint32_t capacity) noexcept
    {
        // Refused here so that copyText can always write at least the terminator into the host's
        // buffer.
        if (!buffer || capacity == 0)
            return false;
        return onMain(plugin, false, [&](MusicPluginClapAdaptor& self) {
            return self.paramValueToText(id, value, buffer, capacity);
        });
    }

    static bool CLAP_ABI paramTextToValue(const clap_plugin* plugin, clap_id id, const char* text,
                                          double* value) noexcept
    {
        if (!text || !value)
            return false;
        return onMain(plugin, false,
                      [&](MusicPluginClapAdaptor& self) { return self.paramTextToValue(id, text, *value); });
    }

    static void CLAP_ABI paramFlush(const clap_plugin* plugin, const clap_input_events* in,
                                    const clap_output_events* out) noexcept
    {
        // Not onMain, since the thread a flush belongs to depends on the stage; the member
        // decides.
        guardedVoid(plugin, [&](MusicPluginClapAdaptor& self) { self.flush(in, out); });
    }

    // state

    static bool CLAP_ABI stateSave(const clap_plugin* plugin, const clap_ostream* stream) noexcept
    {
        if (!stream || !stream->write)
            return false;
        return onMain(plugin, false, [stream](MusicPluginClapAdaptor& self) { return self.saveState(*stream); });
    }

    static bool CLAP_ABI stateLoad(const clap_plugin* plugin, const clap_istream* stream) noexcept
    {
        if (!stream || !stream->read)
            return false;
        return onMain(plugin, false, [stream](MusicPluginClapAdaptor& self) { return self.loadState(*stream); });
    }

    // getExtension hands out the addresses of these tables, so they have static storage and are
    // shared by all instances. The entries are positional and must keep the order of the CLAP
    // structs.
    static constexpr clap_plugin_audio_ports audioPorts = {portCount, portGet};
    static constexpr clap_plugin_params params = {paramCount,       paramInfo,        paramValue,
                                                  paramValueToText, paramTextToValue, paramFlush};
    static constexpr clap_plugin_state state = {stateSave, stateLoad};
};

// The tables' addresses are taken, which before C++17 calls for a definition outside the class.
constexpr clap_plugin_audio_ports MusicPluginClapAdaptor::Calls::audioPorts;
constexpr clap_plugin_params MusicPluginClapAdaptor::Calls::params;
constexpr clap_plugin_state MusicPluginClapAdaptor::Calls::state;

// ---- the adaptor ---------------------------------------------------------------

MusicPluginClapAdaptor::MusicPluginClapAdaptor(const clap_host* host, const clap_plugin_descriptor* descriptor,
                                               std::unique_ptr<MusicPlugin> plugin)
    : record{descriptor,     this,           Calls::init,    Calls::destroy,
             Calls::activate, Calls::deactivate, Calls::startProcessing, Calls::stopProcessing,
             Calls::reset,    Calls::process, Calls::getExtension,    Calls::onMainThread},
      host(host),
      instance(std::move(plugin)),
      slice(instance.getPlugin())
{
    // Sized once, here, so that queueEdit can index it by parameter id without allocating. This
    // relies on the number of parameters staying as it is now.
    gestureOpen.assign(parameterCount(), false);
}

// Runs without the lock: the host calls destroy only once nothing else runs.
MusicPluginClapAdaptor::~MusicPluginClapAdaptor()
{
    // The editor goes first, while the host pointer and the instance it refers to still exist: its
    // destructor takes its timer and descriptor back from the host.
    editor.reset();
}

// Call this before init, which is where the editor is told to look up its host extensions. An
// editor set later would not get that call.
void MusicPluginClapAdaptor::setEditor(std::unique_ptr<MusicPluginGuiClapAdaptor> newEditor)
{
    editor = std::move(newEditor);
}

const void* MusicPluginClapAdaptor::getHostExtension(const char* id) const
{
    if (!host || !host->get_extension)
        return nullptr;
    return host->get_extension(host, id);
}

bool MusicPluginClapAdaptor::isMainThread() const
{
    // The host's own answer wins. Without it, the thread that ran init counts as the main thread.
    if (hostThreadCheck && hostThreadCheck->is_main_thread)
        return hostThreadCheck->is_main_thread(host);
    return currentThreadIdentity() == mainThread;
}

bool MusicPluginClapAdaptor::isAudioThread() const
{
    // Audio calls may come from any thread, the main one included; only a
    // host that can tell is asked.
    if (hostThreadCheck && hostThreadCheck->is_audio_thread)
        return hostThreadCheck->is_audio_thread(host);
    return true;
}

bool MusicPluginClapAdaptor::init()
{
    // A second init is refused, so the host's extensions are looked up for one successful init
    // only.
    if (guard.stage() != Stage::created)
        return false;
    // Recorded before anything can ask isMainThread, which falls back on it when the host has no
    // thread check.
    mainThread = currentThreadIdentity();
    hostParams = static_cast<const clap_host_params*>(getHostExtension(CLAP_EXT_PARAMS));
    hostThreadCheck = static_cast<const clap_host_thread_check*>(getHostExtension(CLAP_EXT_THREAD_CHECK));
    // A host that says this is not its main thread gets a refusal, and the stage stays created, so
    // a later init from the right thread can still succeed.
    if (hostThreadCheck && hostThreadCheck->is_main_thread && !hostThreadCheck->is_main_thread(host))
        return false;
    // The editor finds its extensions before the stage changes. Until then acceptsMainThreadCall
    // refuses every gui call, so none can meet a half-prepared editor.
    if (editor)
        editor->hostReady();
    guard.enter(Stage::initialised);
    return true;
}

bool MusicPluginClapAdaptor::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
    // The frame limits are only checked, not kept: a range of 64 to 32 or a maximum of 0 is
    // refused, and process later goes by each block's own frame count.
    if (guard.stage() != Stage::initialised || maxFrames < 1 || minFrames > maxFrames)
        return false;
    MutexLock lock(instance.getMutex());
    RealParam& rate = instance.getPlugin().getSampleRate();
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused along with rates out of range.
    if (!(sampleRate >= rate.getMin() && sampleRate <= rate.getMax()))
        return false;
    // The rate is set before the stage becomes active, so no block can start processing at the old
    // rate. A refused rate leaves both the plug-in and the stage as they were.
    rate.setValue(sampleRate);
    guard.enter(Stage::active);
    return true;
}

void MusicPluginClapAdaptor::deactivate()
{
    const Stage now = guard.stage();
    if (now != Stage::active && now != Stage::processing)
        return;
    // A host that skipped stop_processing: the lock keeps this apart from a
    // process still running, and later ones are refused.
    MutexLock lock(instance.getMutex());
    // The stage changes before suspend, and both under the lock, so a process call that arrives
    // from now on fails its stage test.
    guard.enter(Stage::initialised);
    instance.getPlugin().suspend();
}

bool MusicPluginClapAdaptor::startProcessing()
{
    if (!isAudioThread())
        return false;
    // Takes no lock here, so starting does not wait for whoever holds the plug-in. Only the stage
    // moves; the plug-in is not told.
    return guard.step(Stage::active, Stage::processing);
}

void MusicPluginClapAdaptor::stopProcessing()
{
    if (!isAudioThread())
        return;
    guard.step(Stage::processing, Stage::active);
}

void MusicPluginClapAdaptor::reset()
{
    // Allowed both before and during processing. It makes the same suspend call as deactivate but
    // leaves the stage alone, so the host can go on with the next block.
    const Stage now = guard.stage();
    if ((now != Stage::active && now != Stage::processing) || !isAudioThread())
        return;
    MutexLock lock(instance.getMutex());
    instance.getPlugin().suspend();
}

void MusicPluginClapAdaptor::readTransport(const clap_event_transport* transport)
{
    // A block without a transport, or whose transport does not flag a tempo, leaves the tempo
    // taken earlier in force.
    if (transport && (transport->flags & CLAP_TRANSPORT_HAS_TEMPO))
        instance.getPlugin().takeHostTempo(transport->tempo);
}

void MusicPluginClapAdaptor::applyEvent(const clap_event_header* event)
{
    const clap_event_param_value* change = paramValueEvent(event);
    const Param* param = change ? parameter(change->param_id) : nullptr;
    // Events of other kinds, unknown ids and NaN values end here without touching the plug-in.
    if (!param || std::isnan(change->value))
        return;
    // The host's plain value is converted to the normalised float before it is stored. Since
    // parameter() accepted the id, it is below the parameter count and the cast to a signed index
    // keeps its value.
    const auto normalized = static_cast<float>(param->normalizedOfPlain(change->value));
    instance.getPlugin().getParameters().setNormalized(static_cast<int32_t>(change->param_id), normalized);
}

int32_t MusicPluginClapAdaptor::process(const clap_process& block)
{
    if (guard.stage() != Stage::processing || !isAudioThread())
        return CLAP_PROCESS_ERROR;

    // One stereo buffer each way, 32-bit: anything else has no audio to touch.
    const auto stereo = [](const clap_audio_buffer* buffers, uint32_t count) {
        if (!buffers || count < 1 || buffers[0].channel_count != 2 || !buffers[0].data32)
            return false;
        return buffers[0].data32[0] && buffers[0].data32[1];
    };
    // Input and output must both pass. If either fails, nothing is rendered, but the block's
    // tempo, events and edits are still dealt with below.
    const bool audio = stereo(block.audio_inputs, block.audio_inputs_count) &&
                       stereo(block.audio_outputs, block.audio_outputs_count);
    // The slicing code counts in int32_t, so larger counts are capped: 3000000000 frames become
    // 2147483647. Without audio the count is 0.
    const int32_t frames =
        audio ? static_cast<int32_t>(std::min<uint32_t>(block.frames_count, std::numeric_limits<int32_t>::max())) : 0;

    const RealtimeScope realtime;
    const AudioLock lock(instance.getMutex());
    // The tempo is taken before the first slice, so the whole block runs with this block's value.
    readTransport(block.transport);
    // Events still apply without audio: the host will not send them again.
    const InputEvents events(block.in_events);
    const float* const* inputs = audio ? block.audio_inputs[0].data32 : nullptr;
    float* const* outputs = audio ? block.audio_outputs[0].data32 : nullptr;
    // Hands over three callbacks: the time of event i, the applying of event i, and the rendering
    // of a stretch of frames. Every event is passed to applyEvent, which ignores those that are
    // not parameter changes.
    processInSlices(
        frames, events.count,
        [&](size_t i) {
            // Only parameter changes cut the block.
            const clap_event_param_value* change = paramValueEvent(events[i]);
            // The list is read again in applyEvent, so a null entry is harmless in both places: it
            // has time 0 here and is skipped there.
            return change ? static_cast<int64_t>(change->header.time) : int64_t{0};
        },
        [&](size_t i) { applyEvent(events[i]); },
        [&](int32_t start, int32_t count) { slice.process(instance.getPlugin(), inputs, outputs, start, count); });
    // Clears the mask so that the host does not take an output channel as constant because of bits
    // left there earlier.
    if (audio)
        block.audio_outputs[0].constant_mask = 0;
    // Runs still under the lock, since the queue is shared with queueEdit on the editor's side.
    sendEdits(block.out_events);
    // A block of zero frames is a success even without buffers. One with frames but no usable
    // stereo buffers is an error, although its events have been applied.
    return audio || block.frames_count == 0 ? CLAP_PROCESS_CONTINUE : CLAP_PROCESS_ERROR;
}

void MusicPluginClapAdaptor::flush(const clap_input_events* in, const clap_output_events* out)
{
    const Stage now = guard.stage();
    if (now == Stage::created)
        return;
    // Inactive: a main-thread call; active: the audio thread's, never beside
    // process (the lock keeps it apart from one anyway).
    if (now == Stage::initialised ? !isMainThread() : !isAudioThread())
        return;
    MutexLock lock(instance.getMutex());
    // Nothing is rendered here, so the events take effect in list order and their times are
    // ignored.
    const InputEvents events(in);
    for (uint32_t i = 0; i < events.count; ++i)
        applyEvent(events[i]);
    sendEdits(out);
}

void MusicPluginClapAdaptor::queueEdit(EditKind kind, int32_t parameterIndex)
{
    const auto id = static_cast<clap_id>(parameterIndex);
    // The sign is tested before the id is used, since a negative index cast to clap_id would turn
    // into a large number.
    const Param* param = parameterIndex >= 0 ? parameter(id) : nullptr;
    if (!param)
        return;
    {
        MutexLock lock(instance.getMutex());
        // Each open gesture still owes an end, and a slot is kept for each, so editCount + open
        // stays within editCapacity. With 253 entries and 2 open, a begin needs 253 + 2 + 2 = 257
        // and is refused, while a value needs 256 and fits. The next separate value needs 257 and
        // is dropped, and the two ends then fill slots 255 and 256.
        const size_t open = static_cast<size_t>(std::count(gestureOpen.begin(), gestureOpen.end(), true));
        switch (kind) {
        case EditKind::begin:
            // Room for the begin and, whatever follows, for its end.
            if (gestureOpen[id] || editCount + 2 + open > editCapacity)
                return;
            // Set only once the begin is queued. If there was no room it stays false, and the
            // matching end is then dropped as well, so the host gets no end without a begin.
            gestureOpen[id] = true;
            edits[editCount++] = Edit{kind, id, 0.0};
            break;
        case EditKind::value: {
            // Read from the plug-in at this moment, under the lock, so the queued value is the one
            // the parameter really holds.
            const double value = param->getPlainValue();
            // Only the last entry is merged, which keeps the order between parameters. Values 0.2
            // and 0.3 for parameter 4 in a row become one entry of 0.3; with a value for parameter
            // 5 between them, all three are kept.
            if (editCount > 0 && edits[editCount - 1].kind == EditKind::value && edits[editCount - 1].id == id) {
                edits[editCount - 1].value = value;
                break;
            }
            if (editCount + 1 + open > editCapacity)
                return;
            edits[editCount++] = Edit{kind, id, value};
            break;
        }
        case EditKind::end:
            if (!gestureOpen[id])
                return;
            // No capacity test is needed: the slot was reserved when the begin was accepted.
            gestureOpen[id] = false;
            edits[editCount++] = Edit{kind, id, 0.0};
            break;
        }
    }
    // Not while processing: the next process delivers them anyway.
    if (guard.stage() != Stage::processing && hostParams && hostParams->request_flush)
        hostParams->request_flush(host);
}

void MusicPluginClapAdaptor::sendEdits(const clap_output_events* out)
{
    // Without a usable output list the edits stay queued for the next process or flush.
    if (editCount == 0 || !out || !out->try_push)
        return;
    for (size_t i = 0; i < editCount; ++i) {
        const Edit& edit = edits[i];
        if (edit.kind == EditKind::value) {
            clap_event_param_value event{};
            // Time 0 puts each edit at the start of the block, so events pushed in queue order are
            // also in time order.
            event.header = {sizeof event, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_IS_LIVE};
            event.param_id = edit.id;
            // The value -1 is CLAP's wildcard: the change is meant for the parameter as a whole,
            // not for one note, port, channel or key.
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = edit.value;
            out->try_push(out, &event.header);
        } else {
            clap_event_param_gesture event{};
            const uint16_t type =
                edit.kind == EditKind::begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
            event.header = {sizeof event, 0, CLAP_CORE_EVENT_SPACE_ID, type, CLAP_EVENT_IS_LIVE};
            event.param_id = edit.id;
            out->try_push(out, &event.header);
        }
    }
    // Only the entries are cleared. gestureOpen stays, so a gesture may begin in one block and end
    // in a later one.
    editCount = 0;
}

const void* MusicPluginClapAdaptor::getExtension(const char* id) const
{
    // Before init the host pointers are not looked up yet, so no extension is offered.
    if (guard.stage() == Stage::created)
        return nullptr;
    if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0)
        return &Calls::audioPorts;
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0)
        return &Calls::params;
    if (std::strcmp(id, CLAP_EXT_STATE) == 0)
        return &Calls::state;
    // Remaining ids, such as gui and timer support, are the editor's to answer; a plug-in without
    // an editor does not offer them.
    if (editor)
        return editor->getExtension(id);
    return nullptr;
}

bool MusicPluginClapAdaptor::getPortInfo(uint32_t index, bool isInput, clap_audio_port_info& info) const
{
    const int32_t channels = isInput ? instance.getPlugin().getNumInputs() : instance.getPlugin().getNumOutputs();
    // The same rule as portCount: index 0 is the only port, and only if the direction has
    // channels.
    if (index != 0 || channels <= 0)
        return false;
    info = clap_audio_port_info{};
    info.id = 0;
    copyText(info.name, sizeof info.name, portNames[isInput ? 1 : 0]);
    info.flags = CLAP_AUDIO_PORT_IS_MAIN;
    info.channel_count = static_cast<uint32_t>(channels);
    // Only two channels have a named type here; for any other count the port type is null and
    // channel_count alone describes the port.
    info.port_type = channels == 2 ? CLAP_PORT_STEREO : nullptr;
    // The id of the port on the other side, which is 0 in both directions. It lets the host pass
    // one buffer as input and output, so rendering has to cope with inputs and outputs that are
    // the same memory.
    info.in_place_pair = 0;
    return true;
}

uint32_t MusicPluginClapAdaptor::parameterCount() const
{
    return static_cast<uint32_t>(instance.getPlugin().getParameters().size());
}

const Param* MusicPluginClapAdaptor::parameter(clap_id id) const
{
    // Ids are indexes, and being unsigned they need one comparison: CLAP_INVALID_ID, the largest
    // value, fails it too.
    return id < parameterCount() ? instance.getPlugin().getParameters().get(static_cast<int32_t>(id)) : nullptr;
}

// The parameter's name, and its group as the module ("A" for "A:gain").
bool MusicPluginClapAdaptor::getParamInfo(uint32_t index, clap_param_info& info) const
{
    const Param* param = parameter(index);
    if (!param)
        return false;
    info = clap_param_info{};
    // The host stores this id in automation, so inserting or reordering parameters would make
    // existing projects address the wrong ones.
    info.id = index;
    info.flags = flagsOf(param->getHostKind());
    // No cookie is offered, so applyEvent finds the parameter by id each time.
    info.cookie = nullptr;
    copyText(info.name, sizeof info.name, param->getName());
    copyText(info.module, sizeof info.module, param->getGroup());
    info.min_value = param->getPlainMin();
    info.max_value = param->getPlainMax();
    info.default_value = param->getPlainDefault();
    return true;
}

bool MusicPluginClapAdaptor::getParamValue(clap_id id, double& value)
{
    const Param* param = parameter(id);
    if (!param)
        return false;
    // The audio thread may be applying events meanwhile, so the value is read under the lock.
    MutexLock lock(instance.getMutex());
    value = param->getPlainValue();
    return true;
}

// Texts read only what construction fixed (displays, labels, items): no lock.
bool MusicPluginClapAdaptor::paramValueToText(clap_id id, double value, char* buffer, uint32_t capacity) const
{
    const Param* param = parameter(id);
    // NaN has no text; the host gets false and its buffer is left as it was.
    if (!param || std::isnan(value))
        return false;
    copyText(buffer, capacity, param->labelledTextOfPlain(value));
    return true;
}

bool MusicPluginClapAdaptor::paramTextToValue(clap_id id, const char* text, double& value) const
{
    const Param* param = parameter(id);
    if (!param)
        return false;
    const std::optional<double> read = param->plainOfText(text);
    // Text the parameter cannot read leaves the host's value untouched.
    if (!read)
        return false;
    value = *read;
    return true;
}

bool MusicPluginClapAdaptor::saveState(const clap_ostream& stream)
{
    // The bank is captured before the first byte is written, so a slow stream does not spread the
    // snapshot over time.
    return StoredState::write(instance.captureBank(), [&stream](const char* bytes, size_t size) {
        return stream.write(&stream, bytes, size);
    });
}

bool MusicPluginClapAdaptor::loadState(const clap_istream& stream)
{
    StoredState::Read read =
        StoredState::read([&stream](char* target, size_t size) { return stream.read(&stream, target, size); });
    // An empty stream counts as success and changes nothing. Any outcome other than a bank or an
    // empty stream is a failure, also without a change.
    if (read.outcome != StoredState::Outcome::bank)
        return read.outcome == StoredState::Outcome::empty;
    instance.restoreBank(std::move(read.bank));
    // The restored values did not pass through host events, so the host is told to read them all
    // again.
    if (hostParams && hostParams->rescan)
        hostParams->rescan(host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}
