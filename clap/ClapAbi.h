// The part of the CLAP binary interface this plug-in and its test host use:
// the entry, the factory, the plug-in and host records, processing and
// events, and the extensions of a stereo effect with parameters, state and an
// embedded editor. Written from the published layouts (version 1.2.10);
// plain C-compatible types only, checked below for 64-bit and 32-bit targets.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
// The calling convention matters on 32-bit Windows, where a mismatch between host and plug-in
// would corrupt the stack. It is written on each function pointer, so a library built with another
// default convention still matches.
#define CLAP_ABI __cdecl
#else
#define CLAP_ABI
#endif

extern "C" {

using clap_id = uint32_t;
// The largest 32-bit value stands for "no id", so no port, parameter or timer may use it as its
// own.
constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;
// Both sizes are part of the binary layout, because the arrays sit inside the info records.
// Changing one would move every field after it; the checks at the end would then stop the build.
constexpr size_t CLAP_NAME_SIZE = 256;
constexpr size_t CLAP_PATH_SIZE = 1024;

// Twelve bytes with 4-byte alignment. Where a pointer follows it in a record, a 64-bit target
// inserts 4 bytes of padding and puts the pointer at 16, while a 32-bit target puts it at 12.
struct clap_version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

constexpr clap_version CLAP_VERSION = {1, 2, 10};

// Every 1.x version is compatible; 0.x were development versions.
constexpr bool clapVersionIsCompatible(const clap_version& v) { return v.major >= 1; }

// ---- entry, factory, descriptor ---------------------------------------------

struct clap_plugin_entry {
    ::clap_version clap_version;
    // The three entry functions receive no record of their own, unlike those of the plug-in and
    // host, so whatever they share has to live in the library's globals.
    bool(CLAP_ABI* init)(const char* plugin_path);
    void(CLAP_ABI* deinit)();
    // The result is untyped: the id decides which record the caller may cast it to. Null means
    // that the id is not known.
    const void*(CLAP_ABI* get_factory)(const char* factory_id);
};

// The first member has the same name as its type, so the type is written with a leading :: to name
// the global one.
struct clap_plugin_descriptor {
    ::clap_version clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    // No count goes with the array; a null pointer marks its end.
    const char* const* features;
};

// Declared ahead because the factory's functions name both types before they are defined.
struct clap_host;
struct clap_plugin;

// Ids like this one are compared as text, not by address, as host and plug-in each have their own
// copy of the array.
constexpr const char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

// A table of functions that each take the table itself first, the C form of an object with
// methods. The members' order is the interface: they are found by position, so they must not be
// moved.
struct clap_plugin_factory {
    uint32_t(CLAP_ABI* get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor*(CLAP_ABI* get_plugin_descriptor)(const clap_plugin_factory* factory,
                                                                     uint32_t index);
    const clap_plugin*(CLAP_ABI* create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                                 const char* plugin_id);
};

// ---- the plug-in and the host -------------------------------------------------

struct clap_process;

// plugin_data is for the plug-in's own object: the functions get only this record and find their
// instance through it. process is the tenth member, so with 8-byte pointers it lies at 9 * 8 = 72,
// as checked below.
struct clap_plugin {
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    bool(CLAP_ABI* init)(const clap_plugin* plugin);
    void(CLAP_ABI* destroy)(const clap_plugin* plugin);
    bool(CLAP_ABI* activate)(const clap_plugin* plugin, double sample_rate, uint32_t min_frames_count,
                             uint32_t max_frames_count);
    void(CLAP_ABI* deactivate)(const clap_plugin* plugin);
    bool(CLAP_ABI* start_processing)(const clap_plugin* plugin);
    void(CLAP_ABI* stop_processing)(const clap_plugin* plugin);
    void(CLAP_ABI* reset)(const clap_plugin* plugin);
    // Returns one of the CLAP_PROCESS_ values below, held in an int32_t so that its width does not
    // depend on the compiler.
    int32_t(CLAP_ABI* process)(const clap_plugin* plugin, const clap_process* process);
    const void*(CLAP_ABI* get_extension)(const clap_plugin* plugin, const char* id);
    void(CLAP_ABI* on_main_thread)(const clap_plugin* plugin);
};

// The host's counterpart of clap_plugin, handed over in create_plugin. host_data belongs to the
// host and means nothing to the plug-in.
struct clap_host {
    ::clap_version clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void*(CLAP_ABI* get_extension)(const clap_host* host, const char* extension_id);
    void(CLAP_ABI* request_restart)(const clap_host* host);
    void(CLAP_ABI* request_process)(const clap_host* host);
    void(CLAP_ABI* request_callback)(const clap_host* host);
};

// ---- processing -------------------------------------------------------------

enum : int32_t {
    // Zero is the error, against the C habit of zero for success, so a result must be compared
    // with these names and not tested as a failure flag.
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4,
};

// Each event record starts with this header, so a list can hand out header pointers. A reader
// checks space_id and type before casting to the full record, and can pass over unknown types.
// time is a frame offset within the block.
struct clap_event_header {
    uint32_t size;
    uint32_t time;
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
};

constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

enum : uint32_t {
    CLAP_EVENT_IS_LIVE = 1 << 0,
    CLAP_EVENT_DONT_RECORD = 1 << 1,
};

// The underlying type matches the header's type field, so the constants can be stored there
// without narrowing.
enum : uint16_t {
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

// Used with CLAP_EVENT_PARAM_VALUE. Padding sits in two places on 64-bit targets: 4 bytes before
// cookie and 6 before value, as key ends at 42 and a double needs a multiple of 8.
struct clap_event_param_value {
    clap_event_header header;
    clap_id param_id;
    void* cookie;
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

// Begin and end of a gesture share this record and differ only in the header's type.
struct clap_event_param_gesture {
    clap_event_header header;
    clap_id param_id;
};

enum : uint32_t {
    CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
};

// There are no pointers in it, so its offsets are the same in both columns of the checks. flags
// ends at 20 and the first 64-bit field starts at 24. The flags say which of the later fields hold
// usable values.
struct clap_event_transport {
    clap_event_header header;
    uint32_t flags;
    int64_t song_pos_beats;
    int64_t song_pos_seconds;
    double tempo;
    double tempo_inc;
    int64_t loop_start_beats;
    int64_t loop_end_beats;
    int64_t loop_start_seconds;
    int64_t loop_end_seconds;
    int64_t bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
};

// The reader pulls events by index, from 0 to size() - 1. ctx belongs to whoever made the list,
// and its functions reach their data through it.
struct clap_input_events {
    void* ctx;
    uint32_t(CLAP_ABI* size)(const clap_input_events* list);
    const clap_event_header*(CLAP_ABI* get)(const clap_input_events* list, uint32_t index);
};

struct clap_output_events {
    void* ctx;
    // Returns false when the event was not taken, so the caller must not count on it having
    // arrived.
    bool(CLAP_ABI* try_push)(const clap_output_events* list, const clap_event_header* event);
};

// data32 and data64 are arrays of channel pointers, one for each sample width, with channel_count
// entries. constant_mask has one bit per channel.
struct clap_audio_buffer {
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    uint64_t constant_mask;
};

struct clap_process {
    int64_t steady_time;
    uint32_t frames_count;
    const clap_event_transport* transport;
    // The const protects the buffer records only. data32 is a float**, so the compiler would still
    // allow writing to the input samples through it.
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

// ---- audio ports ------------------------------------------------------------

constexpr const char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
constexpr const char CLAP_PORT_STEREO[] = "stereo";

enum : uint32_t {
    CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
};

// The caller supplies the record and the plug-in fills it in. The name is copied into the record,
// but port_type is only a pointer, so its text must outlive the call; a constant such as
// CLAP_PORT_STEREO does.
struct clap_audio_port_info {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    // CLAP_INVALID_ID here means that the port has no partner for processing in place.
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports {
    // is_input chooses between two separate lists, each with its own count and its own indices
    // from 0.
    uint32_t(CLAP_ABI* count)(const clap_plugin* plugin, bool is_input);
    bool(CLAP_ABI* get)(const clap_plugin* plugin, uint32_t index, bool is_input, clap_audio_port_info* info);
};

// ---- parameters -------------------------------------------------------------

constexpr const char CLAP_EXT_PARAMS[] = "clap.params";

enum : uint32_t {
    CLAP_PARAM_IS_STEPPED = 1 << 0,
    CLAP_PARAM_IS_PERIODIC = 1 << 1,
    CLAP_PARAM_IS_HIDDEN = 1 << 2,
    CLAP_PARAM_IS_READONLY = 1 << 3,
    CLAP_PARAM_IS_BYPASS = 1 << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
    // The jumps in bit positions, from 5 to 10 and from 10 to 15, belong to the interface. The
    // values must not be closed up.
    CLAP_PARAM_IS_MODULATABLE = 1 << 10,
    CLAP_PARAM_REQUIRES_PROCESS = 1 << 15,
    CLAP_PARAM_IS_ENUM = 1 << 16,
};

enum : uint32_t {
    CLAP_PARAM_RESCAN_VALUES = 1 << 0,
    CLAP_PARAM_RESCAN_TEXT = 1 << 1,
    CLAP_PARAM_RESCAN_INFO = 1 << 2,
    CLAP_PARAM_RESCAN_ALL = 1 << 3,
};

// On 64-bit targets name starts at 16 and module at 16 + 256 = 272, which ends at 1296 where the
// doubles begin. With 4-byte pointers both start 4 bytes earlier, and 4 bytes of padding bring the
// doubles back to 1296.
struct clap_param_info {
    clap_id id;
    uint32_t flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params {
    uint32_t(CLAP_ABI* count)(const clap_plugin* plugin);
    // Only this function takes an index, from 0 to count() - 1. The others take the id reported
    // here, which need not equal the index.
    bool(CLAP_ABI* get_info)(const clap_plugin* plugin, uint32_t param_index, clap_param_info* info);
    bool(CLAP_ABI* get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
    // The text goes into the caller's buffer, whose capacity has to include the terminating zero.
    bool(CLAP_ABI* value_to_text)(const clap_plugin* plugin, clap_id param_id, double value, char* out_buffer,
                                  uint32_t out_buffer_capacity);
    bool(CLAP_ABI* text_to_value)(const clap_plugin* plugin, clap_id param_id, const char* param_value_text,
                                  double* out_value);
    // Carries parameter events in both directions outside process, through the same list types.
    void(CLAP_ABI* flush)(const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};

struct clap_host_params {
    void(CLAP_ABI* rescan)(const clap_host* host, uint32_t flags);
    void(CLAP_ABI* clear)(const clap_host* host, clap_id param_id, uint32_t flags);
    void(CLAP_ABI* request_flush)(const clap_host* host);
};

// ---- state ------------------------------------------------------------------

constexpr const char CLAP_EXT_STATE[] = "clap.state";

// The functions get the stream itself back as their first argument and reach the data behind it
// through ctx.
struct clap_istream {
    void* ctx;
    // Bytes read; 0 at the end of the stream, -1 on error.
    int64_t(CLAP_ABI* read)(const clap_istream* stream, void* buffer, uint64_t size);
};

// A short write is not an error, so the writer loops: if 60 of 100 bytes are taken, it calls again
// with the remaining 40, starting at offset 60.
struct clap_ostream {
    void* ctx;
    // Bytes written, possibly fewer than asked; -1 on error.
    int64_t(CLAP_ABI* write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};

struct clap_plugin_state {
    bool(CLAP_ABI* save)(const clap_plugin* plugin, const clap_ostream* stream);
    bool(CLAP_ABI* load)(const clap_plugin* plugin, const clap_istream* stream);
};

struct clap_host_state {
    void(CLAP_ABI* mark_dirty)(const clap_host* host);
};

// ---- editor -----------------------------------------------------------------

constexpr const char CLAP_EXT_GUI[] = "clap.gui";
constexpr const char CLAP_WINDOW_API_X11[] = "x11";
constexpr const char CLAP_WINDOW_API_WIN32[] = "win32";

// api is one of the window names above and says which union member holds the handle; reading
// another one would misinterpret it.
struct clap_window {
    const char* api;
    union {
        void* cocoa;
        // unsigned long has 4 bytes on 64-bit Windows and 8 on 64-bit Linux, but the pointers
        // beside it keep the union at pointer size on both.
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

// The three flags fill bytes 0 to 2, and one byte of padding brings the widths to offset 4.
struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};

struct clap_plugin_gui {
    bool(CLAP_ABI* is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
    bool(CLAP_ABI* get_preferred_api)(const clap_plugin* plugin, const char** api, bool* is_floating);
    bool(CLAP_ABI* create)(const clap_plugin* plugin, const char* api, bool is_floating);
    void(CLAP_ABI* destroy)(const clap_plugin* plugin);
    bool(CLAP_ABI* set_scale)(const clap_plugin* plugin, double scale);
    bool(CLAP_ABI* get_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    bool(CLAP_ABI* can_resize)(const clap_plugin* plugin);
    bool(CLAP_ABI* get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
    // Takes pointers because it may change the size it is given, whereas set_size takes the size
    // by value.
    bool(CLAP_ABI* adjust_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    bool(CLAP_ABI* set_size)(const clap_plugin* plugin, uint32_t width, uint32_t height);
    bool(CLAP_ABI* set_parent)(const clap_plugin* plugin, const clap_window* window);
    bool(CLAP_ABI* set_transient)(const clap_plugin* plugin, const clap_window* window);
    void(CLAP_ABI* suggest_title)(const clap_plugin* plugin, const char* title);
    bool(CLAP_ABI* show)(const clap_plugin* plugin);
    bool(CLAP_ABI* hide)(const clap_plugin* plugin);
};

struct clap_host_gui {
    void(CLAP_ABI* resize_hints_changed)(const clap_host* host);
    bool(CLAP_ABI* request_resize)(const clap_host* host, uint32_t width, uint32_t height);
    bool(CLAP_ABI* request_show)(const clap_host* host);
    bool(CLAP_ABI* request_hide)(const clap_host* host);
    void(CLAP_ABI* closed)(const clap_host* host, bool was_destroyed);
};

constexpr const char CLAP_EXT_TIMER_SUPPORT[] = "clap.timer-support";

struct clap_plugin_timer_support {
    // timer_id is the value that register_timer wrote for the plug-in, so one function can serve
    // several timers.
    void(CLAP_ABI* on_timer)(const clap_plugin* plugin, clap_id timer_id);
};

struct clap_host_timer_support {
    bool(CLAP_ABI* register_timer)(const clap_host* host, uint32_t period_ms, clap_id* timer_id);
    bool(CLAP_ABI* unregister_timer)(const clap_host* host, clap_id timer_id);
};

constexpr const char CLAP_EXT_POSIX_FD_SUPPORT[] = "clap.posix-fd-support";

// The same bits serve both ways: in register_fd they say what to watch for, and in on_fd what has
// happened.
enum : uint32_t {
    CLAP_POSIX_FD_READ = 1 << 0,
    CLAP_POSIX_FD_WRITE = 1 << 1,
    CLAP_POSIX_FD_ERROR = 1 << 2,
};

struct clap_plugin_posix_fd_support {
    void(CLAP_ABI* on_fd)(const clap_plugin* plugin, int fd, uint32_t flags);
};

struct clap_host_posix_fd_support {
    bool(CLAP_ABI* register_fd)(const clap_host* host, int fd, uint32_t flags);
    bool(CLAP_ABI* modify_fd)(const clap_host* host, int fd, uint32_t flags);
    bool(CLAP_ABI* unregister_fd)(const clap_host* host, int fd);
};

// ---- host-only helpers --------------------------------------------------------

constexpr const char CLAP_EXT_THREAD_CHECK[] = "clap.thread-check";

struct clap_host_thread_check {
    bool(CLAP_ABI* is_main_thread)(const clap_host* host);
    bool(CLAP_ABI* is_audio_thread)(const clap_host* host);
};

constexpr const char CLAP_EXT_LOG[] = "clap.log";

enum : int32_t {
    CLAP_LOG_DEBUG = 0,
    CLAP_LOG_INFO = 1,
    CLAP_LOG_WARNING = 2,
    CLAP_LOG_ERROR = 3,
    CLAP_LOG_FATAL = 4,
    CLAP_LOG_HOST_MISBEHAVING = 5,
    CLAP_LOG_PLUGIN_MISBEHAVING = 6,
};

struct clap_host_log {
    void(CLAP_ABI* log)(const clap_host* host, int32_t severity, const char* msg);
};

} // extern "C"

// ---- layout checks: x86-64 and arm64 (64-bit), 32-bit Windows ---------------

#define CLAP_LAYOUT(type, member, at64, at32) \
    static_assert(offsetof(type, member) == (sizeof(void*) == 8 ? (at64) : (at32)), #type "::" #member)
// sizeof(void*) picks the column, so one list covers both targets and a wrong layout stops the
// build. A size alone does not notice two members of equal size that changed places; the offset
// checks do so for the members they name.
#define CLAP_SIZE(type, size64, size32) \
    static_assert(sizeof(type) == (sizeof(void*) == 8 ? (size64) : (size32)), "size of " #type)

CLAP_SIZE(clap_version, 12, 12);
// 64-bit: 12 bytes of version, 4 of padding and three 8-byte pointers make 40. 32-bit: 12 + 3 * 4
// = 24.
CLAP_SIZE(clap_plugin_entry, 40, 24);
CLAP_LAYOUT(clap_plugin_entry, init, 16, 12);
CLAP_LAYOUT(clap_plugin_entry, deinit, 24, 16);
CLAP_LAYOUT(clap_plugin_entry, get_factory, 32, 20);
CLAP_SIZE(clap_plugin_factory, 24, 12);
CLAP_LAYOUT(clap_plugin_factory, create_plugin, 16, 8);
CLAP_SIZE(clap_plugin_descriptor, 88, 48);
CLAP_LAYOUT(clap_plugin_descriptor, id, 16, 12);
CLAP_LAYOUT(clap_plugin_descriptor, name, 24, 16);
CLAP_LAYOUT(clap_plugin_descriptor, version, 64, 36);
CLAP_LAYOUT(clap_plugin_descriptor, features, 80, 44);
CLAP_SIZE(clap_plugin, 96, 48);
CLAP_LAYOUT(clap_plugin, init, 16, 8);
CLAP_LAYOUT(clap_plugin, process, 72, 36);
CLAP_LAYOUT(clap_plugin, on_main_thread, 88, 44);
CLAP_SIZE(clap_host, 88, 48);
CLAP_LAYOUT(clap_host, host_data, 16, 12);
CLAP_LAYOUT(clap_host, version, 48, 28);
CLAP_LAYOUT(clap_host, get_extension, 56, 32);
CLAP_LAYOUT(clap_host, request_callback, 80, 44);
// 32-bit: out_events ends at 40, already a multiple of 8, so the int64_t at the start adds no
// padding to the end.
CLAP_SIZE(clap_process, 64, 40);
CLAP_LAYOUT(clap_process, frames_count, 8, 8);
CLAP_LAYOUT(clap_process, transport, 16, 12);
CLAP_LAYOUT(clap_process, audio_inputs, 24, 16);
CLAP_LAYOUT(clap_process, audio_outputs, 32, 20);
CLAP_LAYOUT(clap_process, audio_inputs_count, 40, 24);
CLAP_LAYOUT(clap_process, audio_outputs_count, 44, 28);
CLAP_LAYOUT(clap_process, in_events, 48, 32);
CLAP_LAYOUT(clap_process, out_events, 56, 36);
CLAP_SIZE(clap_audio_buffer, 32, 24);
CLAP_LAYOUT(clap_audio_buffer, data64, 8, 4);
CLAP_LAYOUT(clap_audio_buffer, channel_count, 16, 8);
CLAP_LAYOUT(clap_audio_buffer, latency, 20, 12);
CLAP_LAYOUT(clap_audio_buffer, constant_mask, 24, 16);
CLAP_SIZE(clap_event_header, 16, 16);
CLAP_LAYOUT(clap_event_header, time, 4, 4);
CLAP_LAYOUT(clap_event_header, space_id, 8, 8);
CLAP_LAYOUT(clap_event_header, type, 10, 10);
CLAP_LAYOUT(clap_event_header, flags, 12, 12);
// The second column assumes that 64-bit members are aligned to 8 bytes, as on 32-bit Windows. A
// 32-bit target that aligns them to 4 would put value at 36 and fail here.
CLAP_SIZE(clap_event_param_value, 56, 48);
CLAP_LAYOUT(clap_event_param_value, param_id, 16, 16);
CLAP_LAYOUT(clap_event_param_value, cookie, 24, 20);
CLAP_LAYOUT(clap_event_param_value, note_id, 32, 24);
CLAP_LAYOUT(clap_event_param_value, port_index, 36, 28);
CLAP_LAYOUT(clap_event_param_value, channel, 38, 30);
CLAP_LAYOUT(clap_event_param_value, key, 40, 32);
CLAP_LAYOUT(clap_event_param_value, value, 48, 40);
CLAP_SIZE(clap_event_param_gesture, 20, 20);
CLAP_LAYOUT(clap_event_param_gesture, param_id, 16, 16);
CLAP_SIZE(clap_event_transport, 104, 104);
CLAP_LAYOUT(clap_event_transport, flags, 16, 16);
CLAP_LAYOUT(clap_event_transport, tempo, 40, 40);
CLAP_LAYOUT(clap_event_transport, bar_number, 96, 96);
CLAP_LAYOUT(clap_event_transport, tsig_denom, 102, 102);
CLAP_SIZE(clap_input_events, 24, 12);
CLAP_SIZE(clap_output_events, 16, 8);
CLAP_SIZE(clap_istream, 16, 8);
CLAP_SIZE(clap_ostream, 16, 8);
// 64-bit: in_place_pair ends at 284, and the pointer inside the record rounds the size up to 288.
// 32-bit: 272 + 4 = 276 needs no rounding.
CLAP_SIZE(clap_audio_port_info, 288, 276);
CLAP_LAYOUT(clap_audio_port_info, name, 4, 4);
CLAP_LAYOUT(clap_audio_port_info, flags, 260, 260);
CLAP_LAYOUT(clap_audio_port_info, channel_count, 264, 264);
CLAP_LAYOUT(clap_audio_port_info, port_type, 272, 268);
CLAP_LAYOUT(clap_audio_port_info, in_place_pair, 280, 272);
CLAP_SIZE(clap_param_info, 1320, 1320);
CLAP_LAYOUT(clap_param_info, flags, 4, 4);
CLAP_LAYOUT(clap_param_info, cookie, 8, 8);
CLAP_LAYOUT(clap_param_info, name, 16, 12);
CLAP_LAYOUT(clap_param_info, module, 272, 268);
CLAP_LAYOUT(clap_param_info, min_value, 1296, 1296);
CLAP_LAYOUT(clap_param_info, max_value, 1304, 1304);
CLAP_LAYOUT(clap_param_info, default_value, 1312, 1312);
CLAP_SIZE(clap_window, 16, 8);
CLAP_LAYOUT(clap_window, x11, 8, 4);
CLAP_SIZE(clap_gui_resize_hints, 12, 12);
CLAP_LAYOUT(clap_gui_resize_hints, aspect_ratio_width, 4, 4);
CLAP_LAYOUT(clap_gui_resize_hints, aspect_ratio_height, 8, 8);
CLAP_SIZE(clap_plugin_audio_ports, 16, 8);
CLAP_SIZE(clap_plugin_params, 48, 24);
CLAP_SIZE(clap_host_params, 24, 12);
CLAP_SIZE(clap_plugin_state, 16, 8);
// Fifteen function pointers: 15 * 8 = 120 or 15 * 4 = 60. For records made only of function
// pointers, the size check notices a forgotten or added entry but not a changed order.
CLAP_SIZE(clap_plugin_gui, 120, 60);
CLAP_SIZE(clap_host_gui, 40, 20);
CLAP_SIZE(clap_host_timer_support, 16, 8);
CLAP_SIZE(clap_host_posix_fd_support, 24, 12);
CLAP_SIZE(clap_host_thread_check, 16, 8);

#undef CLAP_LAYOUT
#undef CLAP_SIZE
