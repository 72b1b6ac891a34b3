// Turns a host-independent MusicPlugin into a CLAP plug-in: the plug-in
// record and its audio-ports, params and state extensions.
//
// CLAP hosts store, automate and show plain values, which each parameter's
// host view gives in the units its display shows: decibels for gains, hertz,
// the shown scale of a percentage, 0 and 1 for a switch, the item's position
// for a list. A value from the host reaches the plug-in as the normalised
// float the VST 2 form passes, so that both forms reach the same state.
//
// Every call from
// the host enters through one static function that checks the call (its
// thread, the plug-in's stage), catches every failure and forwards to a
// member; the plug-in itself is serialised behind one lock, as in the other
// formats.
//
// Stages, as the host must step through them: created -> initialised (init)
// -> active (activate) -> processing (start_processing), and back. A call
// made in the wrong stage, or a main-thread call from another thread, is
// refused with the function's failure answer and changes nothing.
#pragma once

#include "clap/ClapAbi.h"
#include "framework/BlockSlicer.h"
#include "instance/EditPath.h"
#include "instance/EntryGuard.h"
#include "instance/PluginInstance.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class MusicPlugin;
class MusicPluginGuiClapAdaptor;
class Param;

class MusicPluginClapAdaptor {
public:
    // Makes no call to the host (CLAP forbids it before init).
    MusicPluginClapAdaptor(const clap_host* host, const clap_plugin_descriptor* descriptor,
                           std::unique_ptr<MusicPlugin> plugin);
    ~MusicPluginClapAdaptor();
    MusicPluginClapAdaptor(const MusicPluginClapAdaptor&) = delete;
    MusicPluginClapAdaptor& operator=(const MusicPluginClapAdaptor&) = delete;

    // The record handed to the host; destroy through it deletes the adaptor.
    const clap_plugin* getClapPlugin() const { return &record; }

    // The editor, owned by the adaptor and answering the gui extension.
    void setEditor(std::unique_ptr<MusicPluginGuiClapAdaptor> editor);
    MusicPluginGuiClapAdaptor* getEditor() const { return editor.get(); }

    // For the editor ------------------------------------------------------
    // Where the editor's edits go: the live plug-in, under the lock.
    EditPath editPath() { return EditPath::live(EditorFormat::clap, instance); }
    const clap_host* getHost() const { return host; }
    // A host extension looked up at init, or null.
    const void* getHostExtension(const char* id) const;
    bool isMainThread() const;
    // An initialised plug-in, called on the host's main thread.
    bool acceptsMainThreadCall() const
    {
        return guard.in(EntryGuard::Stages::from(Stage::initialised)) && isMainThread();
    }
    // An edit the editor made, on its way to the host in the next process or
    // flush: begin, then a value per change, then end. Takes the lock for a
    // moment; asks the host for a flush when it is not processing.
    enum class EditKind : uint8_t { begin, value, end };
    void queueEdit(EditKind kind, int32_t parameterIndex);

    struct Calls;

private:
    using Stage = EntryGuard::Stage;

    bool init();
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    int32_t process(const clap_process& process);
    const void* getExtension(const char* id) const;

    bool getPortInfo(uint32_t index, bool isInput, clap_audio_port_info& info) const;

    uint32_t parameterCount() const;
    // The parameter with this id (its index), or null.
    const Param* parameter(clap_id id) const;
    bool getParamInfo(uint32_t index, clap_param_info& info) const;
    bool getParamValue(clap_id id, double& value);
    bool paramValueToText(clap_id id, double value, char* buffer, uint32_t capacity) const;
    bool paramTextToValue(clap_id id, const char* text, double& value) const;
    void flush(const clap_input_events* in, const clap_output_events* out);

    bool saveState(const clap_ostream& stream);
    bool loadState(const clap_istream& stream);

    // Under the lock.
    void readTransport(const clap_event_transport* transport);
    void applyEvent(const clap_event_header* event);
    void sendEdits(const clap_output_events* out);

    bool isAudioThread() const;

    clap_plugin record;
    const clap_host* const host;
    PluginInstance instance;
    ChannelSlice slice;
    EntryGuard guard;

    // Host extensions, looked up once in init.
    const clap_host_params* hostParams = nullptr;
    const clap_host_thread_check* hostThreadCheck = nullptr;
    // The thread init ran on, for hosts without thread-check.
    uintptr_t mainThread = 0;

    // The editor's edits since the last process or flush, under the lock. A
    // fixed ring so that neither side allocates; successive values of one
    // parameter are merged, so it only fills when the host never processes
    // nor flushes, and then further values are dropped (never a begin or end).
    struct Edit {
        EditKind kind;
        clap_id id;
        double value;
    };
    static constexpr size_t editCapacity = 256;
    std::array<Edit, editCapacity> edits;
    size_t editCount = 0;
    // Per parameter: a begin was queued whose end has not been.
    std::vector<bool> gestureOpen;

    std::unique_ptr<MusicPluginGuiClapAdaptor> editor;
};
